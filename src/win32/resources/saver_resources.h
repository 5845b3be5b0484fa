// SPDX-License-Identifier: MIT
// saver_resources.h - the numbers of zelvik.scr's resources, for its .rc and its code.
#pragma once

// The name the Screen Saver Settings list the screensaver by.
#define IDS_SAVER_NAME 1

#define IDD_SAVER_SETTINGS 100
// The settings' controls, numbered by the settings' places in the screensaver's table: the
// label and the list of each setting with a value, the check box of each on/off setting.
#define IDC_CHOICE_LABEL 200
#define IDC_CHOICE 300
#define IDC_TOGGLE 400
#define IDC_SAVER_VERSION 500
