// The fixed sizes the editor is built around: the screen and the datafile's tile sheet.
#pragma once

constexpr int kScreenW = 320;
constexpr int kScreenH = 240;
constexpr int kSheetWidth = 480;
constexpr int kSheetHeight = 256;
