// The datafile the editor reads when --data names none.
#pragma once

#include <string>

constexpr const char* kWorkingFolderDatafile = "data.dat";

// data.dat in the working folder when there is one (usable or not: its own reason is the one
// to give), else the datafile installed with `program` (the running executable's path) when
// there is one, else data.dat, which then is missing.
std::string default_datafile(const std::string& program);

// The running executable's path, through links; "" when the system does not say.
std::string running_program();
