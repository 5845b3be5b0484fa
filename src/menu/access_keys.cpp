// SPDX-License-Identifier: MIT
// access_keys.cpp - automatic access keys for one menu level.
#include "menu/access_keys.h"

#include <array>
#include <cctype>
#include <cstddef>

namespace zelvik {
namespace {

// Gives the items of a menu level distinct access keys in two passes over a shared table of taken
// keys. The first pass reserves usable keys already present, and the second picks a free character
// for the remaining items. This order keeps a generated key from displacing an existing one
// further down.
int KeyIndex(char key)
{
    return std::tolower(static_cast<unsigned char>(key));
}

// shown written back as a caption with the access key at index key.
std::string CaptionWithKey(const std::string& shown, std::size_t key)
{
    // Literal ampersands are doubled again: "R&D" with key 2 becomes "R&&&D".
    std::string caption;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (i == key) caption += '&';
        caption += shown[i];
        if (shown[i] == '&') caption += '&';
    }
    return caption;
}

}  // namespace

std::string ShownCaption(const std::string& caption)
{
    std::string shown;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            shown += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            shown += '&';
            ++i;
        }
    }
    return shown;
}

char AccessKeyOf(const std::string& caption)
{
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] != '&') return caption[i + 1];
        // Skips the pair's second '&', which could otherwise be taken for a key marker.
        ++i;
    }
    return 0;
}

void AssignAccessKeys(std::vector<MenuItem>& level)
{
    std::array<bool, 256> taken{};
    std::vector<MenuItem*> needKey;
    for (MenuItem& item : level) {
        if (item.IsSeparator()) continue;
        const char key = AccessKeyOf(item.Caption);
        if (key != 0 && !taken[KeyIndex(key)])
            taken[KeyIndex(key)] = true;
        else
            needKey.push_back(&item);
    }
    for (MenuItem* item : needKey) {
        const std::string shown = ShownCaption(item->Caption);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(shown[i]);
            // Non-ASCII bytes are passed over, so the marker cannot split a multi-byte character.
            // After "&Low", "&Large" finds L taken and becomes "L&arge".
            if (c >= 0x80 || !std::isalnum(c) || taken[KeyIndex(shown[i])]) continue;
            taken[KeyIndex(shown[i])] = true;
            item->Caption = CaptionWithKey(shown, i);
            break;
        }
    }
}

}  // namespace zelvik
