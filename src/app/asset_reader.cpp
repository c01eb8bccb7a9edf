#include "app/asset_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace app {

// One open, one size query and one read: the start-up checks read every asset file.
bool AssetReader::read(std::string_view relative, std::string& bytes, std::string& error) const {
  const std::string path = pathOf(relative);
  // Opened without waiting, so that a named pipe in place of an asset is refused below instead of
  // waiting for a writer that never comes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(fd < 0 ? nullptr : ::fdopen(fd, "rb"), std::fclose);
  if (fd >= 0 && !file) ::close(fd);
  struct stat info {};
  if (file && fstat(fileno(file.get()), &info) == 0 && S_ISDIR(info.st_mode)) {
    error = "cannot read \"" + path + "\": it is a directory";
    return false;
  }
  // A device or a pipe (/dev/zero) could be read without end.
  if (file && !S_ISREG(info.st_mode)) {
    error = "cannot read \"" + path + "\": it is not a regular file";
    return false;
  }
  if (!file) {
    struct stat named {};
    error = stat(path.c_str(), &named) == 0 && S_ISDIR(named.st_mode)
                ? "cannot read \"" + path + "\": it is a directory"
                : "cannot open \"" + path + "\"";
    return false;
  }
  // The size is where reading starts from; a file that grows meanwhile is read to its end.
  std::string text(info.st_size > 0 ? std::size_t(info.st_size) : 0, '\0');
  std::size_t got = std::fread(text.data(), 1, text.size(), file.get());
  char more[4096];
  for (std::size_t n; got == text.size() && (n = std::fread(more, 1, sizeof more, file.get())) > 0;) {
    text.append(more, n);
    got = text.size();
  }
  if (std::ferror(file.get())) {
    error = "cannot read \"" + path + "\"";
    return false;
  }
  text.resize(got);
  bytes = std::move(text);
  return true;
}

}  // namespace app
