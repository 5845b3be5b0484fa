// SPDX-License-Identifier: MIT
// menu_item.cpp - check marks with the radio-group rule, and lookup by name.
#include "menu/menu_item.h"

namespace zelvik {

void MenuItem::SetChecked(bool checked)
{
    if (checked == Checked) return;
    Checked = checked;
    if (!checked || !RadioItem || Parent == nullptr) return;
    for (MenuItem& sibling : Parent->Items)
        if (&sibling != this && sibling.RadioItem && sibling.GroupIndex == GroupIndex) sibling.Checked = false;
}

MenuItem* MenuItem::Find(const std::string& name)
{
    if (Name == name) return this;
    for (MenuItem& item : Items)
        if (MenuItem* found = item.Find(name)) return found;
    return nullptr;
}

}  // namespace zelvik
