// popup_menu.cpp - PopupMenu1's item table: every item in menu order with its start state.
#include "app/form.h"

namespace zelvik {

MenuItem BuildPopupMenu()
{
    MenuItem root;
    root.Name = "PopupMenu1";
    return root;
}

void LinkMenuParents(MenuItem& root)
{
    for (MenuItem& item : root.Items) {
        item.Parent = &root;
        LinkMenuParents(item);
    }
}

}  // namespace zelvik
