#pragma once

#include <filesystem>
#include <functional>
#include <string_view>
#include <sys/types.h>

struct sqlite3;

// The file operations that put a finished working copy in place of the 2024 database, and the files a run
// prepares beside it (the key files, the missing-IBAN report) in theirs. Every one of them goes through here
// so that tests can make the k-th operation fail (the hook throws) or stop the process there (the hook kills
// it), and so prove that the run is safe at every point.
namespace pxl::run::fileops {

// Called before each operation with the operation's name and the file it creates or changes (for "link",
// "copy" and "rename" the new name). The names: "link", "copy", "rename", "sync-file", "sync-folder",
// "remove", "chmod", "chown", "mkdir", "create".
using FileOperationHook = std::function<void(std::string_view operation, const std::filesystem::path& path)>;

// Installs a hook for tests; an empty function removes it. Not for production use.
void setFileOperationHook(FileOperationHook hook);

// A second name for an existing file (hard link); false, without a change, when the file system has
// no hard links. Throws std::system_error on other failures.
bool link(const std::filesystem::path& existing, const std::filesystem::path& newName);
// Copies a file to a new name that must not exist (not even as a link), created readable by its owner only.
// Throws on failure.
void copy(const std::filesystem::path& from, const std::filesystem::path& to);
// Writes a new file that must not exist (not even as a link), readable by its owner only, and forces it to
// disk. Throws on failure; a file begun is removed again.
void create(const std::filesystem::path& file, std::string_view bytes);
// Makes a folder readable by its owner only; the name must not exist (not even as a link). Throws on failure.
void makeFolder(const std::filesystem::path& folder);
// Copies the open database of `source` into a new file that must not exist, created readable by its owner
// only, through SQLite's own reading of the source: unlike a copy of the file's bytes it never opens and
// closes the file beside SQLite, which would drop the locks the source connection holds on it. Reported as
// the operation "copy". Throws std::system_error on failure.
void copyDatabase(sqlite3* source, const std::filesystem::path& to);
// Renames a file, replacing the target atomically. A link in the target's place is replaced, not followed.
// Throws on failure.
void rename(const std::filesystem::path& from, const std::filesystem::path& to);
// Renames a file into `folder` under its own name, replacing a file or link of that name there; `folder`
// itself is never reached through a link (ELOOP or ENOTDIR when it is one). Throws on failure.
void renameInto(const std::filesystem::path& from, const std::filesystem::path& folder);
// Forces a file's contents to disk. Throws on failure.
void syncFile(const std::filesystem::path& file);
// Forces a folder's entries to disk. Throws on failure.
void syncFolder(const std::filesystem::path& folder);
// Deletes a file if it exists; true when it is gone afterwards. Never throws for a failed deletion
// (only a hook may throw).
bool remove(const std::filesystem::path& file);
// Sets a file's permission bits; false when the file system keeps no such bits (it refuses the change for
// a file of our own). Throws on other failures.
bool setMode(const std::filesystem::path& file, mode_t mode);
// Sets a file's owner and group as far as the process may: false when it may not. Throws for a hook only.
bool setOwner(const std::filesystem::path& file, uid_t owner, gid_t group);

} // namespace pxl::run::fileops
