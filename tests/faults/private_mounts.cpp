/*
 * Gives the test process a mount namespace of its own and then mounts, binds and unmounts inside
 * it. enterPrivateMounts has to succeed first, since the other calls act on whatever namespace the
 * process is in. Errors travel as text with the errno message, and an empty string means success.
 */
#include "private_mounts.h"

#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

namespace faults {

namespace {

// Also serves as the mark that the namespace was entered: once it is set, enterPrivateMounts
// returns at once, so each test can call it.
std::string how;

std::string failure(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  // A write to a /proc file is refused only when the buffer reaches the kernel, so the result is
  // taken after the flush.
  out << text;
  return static_cast<bool>(out.flush());
}

}  // namespace

const std::string& privateMountsHow() {
  return how;
}

std::string enterPrivateMounts() {
  if (!how.empty()) return "";
  // Both ids are read before unshare, because in a new user namespace without a mapping they no
  // longer read as the real ones. For an ordinary user, setgroups must be denied before gid_map
  // may be written.
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWNS) == 0) {
    how = "a mount namespace of the test";
  } else if (unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
    // Inside, the test is root of its own namespace and may mount what it owns.
    if (!writeFile("/proc/self/setgroups", "deny") ||
        !writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return failure("cannot map the user into its namespace");
    how = "a user and mount namespace of the test";
  } else {
    return failure("neither a mount namespace nor a user namespace is allowed here");
  }
  // Nothing mounted here may leak out to the rest of the machine.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return failure("cannot make the mounts private");
  return "";
}

std::string mountTmpfs(const std::string& dir, std::size_t bytes) {
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (mount("quibblo-test", dir.c_str(), "tmpfs", 0, options.c_str()) != 0)
    return failure("mount tmpfs on " + dir);
  return "";
}

std::string bindReadOnly(const std::string& from, const std::string& to) {
  // The bind itself ignores a read-only flag, so a second mount call has to set it.
  if (mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) != 0)
    return failure("bind " + from);
  if (mount(nullptr, to.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
    return failure("remount " + to + " read-only");
  return "";
}

std::string unmount(const std::string& dir) {
  // MNT_DETACH takes the mount out of the tree at once, even if something still uses it.
  if (umount2(dir.c_str(), MNT_DETACH) != 0) return failure("unmount " + dir);
  return "";
}

}  // namespace faults
