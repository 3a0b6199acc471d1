// The title screen shown once before the first editor frame.
#pragma once

void show_welcome();
