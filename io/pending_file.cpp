#include "io/pending_file.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {
const char MARK[] = ".quarvex-";
constexpr std::size_t RANDOM_LETTERS = 6;

std::string system_words(int error)
{
    return std::system_category().message(error);
}

std::string random_letters()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string s;
    for (std::size_t k = 0; k < RANDOM_LETTERS; ++k)
        s += letters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof letters - 1))];
    return s;
}

bool is_letter_or_digit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether `name` is a new version of the file `base` by its name.
bool is_pending_name(const std::string& name, const std::string& base)
{
    const std::string stem = base + MARK;
    if (name.size() != stem.size() + RANDOM_LETTERS || name.compare(0, stem.size(), stem) != 0)
        return false;
    for (std::size_t k = stem.size(); k < name.size(); ++k)
        if (!is_letter_or_digit(name[k]))
            return false;
    return true;
}

// Removes the new versions of `target` that no living save holds: those of
// saves that were killed.
void remove_stale(const std::string& target)
{
    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    DIR* folder = opendir(dir.c_str());
    if (!folder)
        return;
    while (const dirent* entry = readdir(folder)) {
        if (!is_pending_name(entry->d_name, base))
            continue;
        const std::string path = dir + "/" + entry->d_name;
        const int f = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (f < 0)
            continue;
        struct stat st;
        if (fstat(f, &st) == 0 && S_ISREG(st.st_mode) && flock(f, LOCK_EX | LOCK_NB) == 0)
            unlink(path.c_str());
        close(f);
    }
    closedir(folder);
}
}  // namespace

PendingFile::PendingFile(const std::string& path) : target(path)
{
    if (path.empty()) {
        why = system_words(ENOENT);
        return;
    }
    // A link stays a link: the file it names gets the new version.
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    if (stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            why = system_words(EISDIR);
            return;
        }
        if (access(target.c_str(), W_OK) != 0) {
            why = system_words(errno);
            return;
        }
        mode = static_cast<int>(st.st_mode & 07777);
    }
    remove_stale(target);
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        if (!create() && errno != EEXIST) {
            why = system_words(errno);
            return;
        }
    }
    if (fd < 0)
        why = system_words(EEXIST);
}

// One try at a new name. The lock is taken after the file was made, so the
// name must still be the locked file's: a save of the same file may have
// taken it for a stale one in between.
bool PendingFile::create()
{
    const std::string name = target + MARK + random_letters();
    // Until it is whole, the new version of an existing file is readable by
    // its owner alone; it gets the old file's permissions at the commit.
    const int f = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode >= 0 ? 0600 : 0666);
    if (f < 0)
        return false;
    struct stat mine, named;
    if (flock(f, LOCK_EX) != 0 || fstat(f, &mine) != 0 || stat(name.c_str(), &named) != 0 ||
        mine.st_ino != named.st_ino || mine.st_dev != named.st_dev) {
        close(f);
        errno = EEXIST;
        return false;
    }
    fd = f;
    temporary = name;
    return true;
}

PendingFile::~PendingFile()
{
    if (fd < 0)
        return;
    if (!committed)
        unlink(temporary.c_str());
    close(fd);
}

bool PendingFile::commit()
{
    if (fd < 0)
        return false;
    if (mode >= 0 && fchmod(fd, static_cast<mode_t>(mode)) != 0) {
        why = system_words(errno);
        return false;
    }
    // A device may report that it is full only when the bytes reach it.
    if (fsync(fd) != 0 || rename(temporary.c_str(), target.c_str()) != 0) {
        why = system_words(errno);
        return false;
    }
    committed = true;
    close(fd);
    fd = -1;
    return true;
}
