/*
 * Splits paths at their last '/' and at the file name's last dot, with no call to the file system.
 */
#include "base/path_name.h"

namespace {

std::string lower_case(std::string text) {
    // Only ASCII letters are lowered; every other byte passes as it is.
    for (char& c : text) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

}  // namespace

std::string file_name_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string extension_of(const std::string& path) {
    const std::string name = file_name_of(path);
    const size_t dot = name.rfind('.');
    // A name whose only dot is its first byte, such as ".profile", has no extension.
    if (dot == std::string::npos || dot == 0) return "";
    return lower_case(name.substr(dot));
}

std::string without_extension(const std::string& path) {
    const std::string ext = extension_of(path);
    // Only the extension's length is used, so "maps/Level.TMX" keeps its case and gives
    // "maps/Level".
    return path.substr(0, path.size() - ext.size());
}

std::string after_last_dot(const std::string& path) {
    const std::string name = file_name_of(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? "" : lower_case(name.substr(dot + 1));
}
