#pragma once
// Mounts that only this test process and its children see: a small tmpfs to fill up and read-only
// bind mounts. As root the process takes a mount namespace of its own; otherwise it tries a user
// namespace, which Debian allows to ordinary users.

#include <cstddef>
#include <string>

namespace faults {

// Empty when the process now has private mounts; otherwise why it could not have them.
std::string enterPrivateMounts();
// How the mounts were made private, for the report.
const std::string& privateMountsHow();

// Each returns an empty string, or what went wrong.
std::string mountTmpfs(const std::string& dir, std::size_t bytes);
std::string bindReadOnly(const std::string& from, const std::string& to);
std::string unmount(const std::string& dir);

}  // namespace faults
