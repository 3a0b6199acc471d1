// The parts of a path, taken from its text alone.
#pragma once

#include <string>

// "level.tmx" of "maps/level.tmx": what follows the last '/'.
std::string file_name_of(const std::string& path);
// "maps" of "maps/level.tmx"; "." when there is no '/', "/" for a file at the root.
std::string folder_of(const std::string& path);
// ".tmx" of "maps/Level.TMX", lower case; "" when the file name has no dot but at its start.
std::string extension_of(const std::string& path);
// "maps/level" of "maps/level.tmx".
std::string without_extension(const std::string& path);
// "png" of "art/.PNG": what follows the last dot of the file name, lower case, "" when it has
// none. Allegro's loaders go by this.
std::string after_last_dot(const std::string& path);
