/*
 * Follows a name's symbolic links one at a time: link_target reads one link into a path, and
 * follow_links repeats that until a name is no link or names an inherited descriptor.
 */
#include "base/link_chain.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "base/named_descriptor.h"
#include "base/path_name.h"
#include "base/refusal.h"

bool link_target(const std::string& at, std::string& next, std::string& error) {
    next.clear();
    struct stat st;
    // A missing name, or one that is no link, ends the chain: `next` stays empty and there is no
    // error.
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    char to[PATH_MAX];
    const ssize_t n = ::readlink(at.c_str(), to, sizeof to);
    if (n < 0) return fail_errno(error, "cannot follow the link", errno);
    // readlink adds no terminator, and a result that fills the whole buffer may have been cut
    // short, so it is refused.
    if (n == 0 || size_t(n) == sizeof to) return fail_errno(error, "cannot follow the link", ENAMETOOLONG);
    const std::string link(to, size_t(n));
    next = link[0] == '/' ? link : folder_of(at) + "/" + link;  // relative to its folder
    return true;
}

bool follow_links(const std::string& path, std::string& target, int& descriptor,
                  std::string& error) {
    target = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        descriptor = named_descriptor(target);
        if (descriptor >= 0) return true;
        std::string next;
        if (!link_target(target, next, error)) return false;
        if (next.empty()) return true;
        target = next;
    }
    return fail_errno(error, "cannot follow the link", ELOOP);
}
