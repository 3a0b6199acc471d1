#include "base/link_chain.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "base/named_descriptor.h"
#include "base/path_name.h"
#include "base/refusal.h"

namespace {

constexpr int kMaxLinkHops = 40;  // as many as the kernel follows

}  // namespace

bool follow_links(const std::string& path, std::string& target, int& descriptor,
                  std::string& error) {
    target = path;
    descriptor = -1;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        descriptor = named_descriptor(target);
        if (descriptor >= 0) return true;
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        char to[PATH_MAX];
        ssize_t n = ::readlink(target.c_str(), to, sizeof to);
        if (n < 0) return fail_errno(error, "cannot follow the link", errno);
        if (size_t(n) == sizeof to) return fail_errno(error, "cannot follow the link", ENAMETOOLONG);
        std::string link(to, size_t(n));
        target = link[0] == '/' ? link : folder_of(target) + "/" + link;  // relative to its folder
    }
    return fail_errno(error, "cannot follow the link", ELOOP);
}
