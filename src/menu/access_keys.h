// SPDX-License-Identifier: MIT
// access_keys.h - automatic access keys: every item of a menu level gets a key of its own.
#pragma once

#include <string>
#include <vector>

#include "menu/menu_item.h"

namespace zelvik {

// The character after the caption's first single '&' ("&&" is a literal ampersand), or 0 when the
// caption has no access key.
char AccessKeyOf(const std::string& caption);

// The caption as shown: single ampersands dropped, "&&" read as one '&'.
std::string ShownCaption(const std::string& caption);

// Run each time a level opens. Items whose key is unique in the level (the first of equal keys,
// compared case-insensitively) keep it; every other item but separators gets the first letter or
// digit of its own caption that no item of the level uses, written as '&' in front of it. An
// item with no such character keeps its caption.
void AssignAccessKeys(std::vector<MenuItem>& level);

}  // namespace zelvik
