// Where a write to a name lands: at the end of its chain of links, as a save follows them.
#pragma once

#include <string>

constexpr int kMaxLinkHops = 40;  // as many as the kernel follows

// What the link `at` points to, made a name from where `at` is named; "" when `at` is no link.
// False with the reason when the link cannot be read.
bool link_target(const std::string& at, std::string& next, std::string& error);

// The file at the end of `path`'s chain of links, which need not exist yet. A chain that
// reaches a descriptor's name (/dev/stdout is a link to /proc/self/fd/1) stops there with
// `descriptor` set, else it is -1. A loop or an unreadable link sets `error`.
bool follow_links(const std::string& path, std::string& target, int& descriptor,
                  std::string& error);
