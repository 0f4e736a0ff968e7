#pragma once

// Replacing a file whole, so that readers see either the old or the new content and a crash
// at any moment leaves one of the two: the bytes go to a temporary file in the same folder,
// which is flushed to disk and renamed over the target, and then the folder is flushed.

#include <filesystem>
#include <span>
#include <string_view>

namespace quillmar {

// Whether a write waits for the disk: `synced` survives a power cut, `cached` (for files that
// can be made again, and are checked when read) leaves the flushing to the system.
enum class Durability { synced, cached };

// Throws FileError; the target is then unchanged and no temporary
// file is left behind.
void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         Durability durability = Durability::synced);
// The same for a file made of `pieces` one after another, written from where they lie.
void writeFileAtomically(const std::filesystem::path& target,
                         std::span<const std::string_view> pieces,
                         Durability durability = Durability::synced);

// Removes the temporary files that writers of `target` killed mid-write left behind. Only safe
// while no other writer of `target` can be running, i.e. under the lock writers hold.
void removeLeftoverTemporaries(const std::filesystem::path& target);

}  // namespace quillmar
