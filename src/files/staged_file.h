// Files written whole or not at all: the new content goes to a file of its
// own, through the descriptor that made it, is flushed to the disk, and only
// then takes the name that counts, so a crash, a full disk or a power loss
// leaves the old file or the complete new one, never a part.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>

// A descriptor closed when it goes.
class Descriptor {
  public:
    explicit Descriptor(int descriptor = -1) : descriptor_(descriptor) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept;
    Descriptor& operator=(Descriptor&& other) noexcept;

    int get() const { return descriptor_; }
    bool valid() const { return descriptor_ >= 0; }
    // Returns false when closing reported an error (a write that failed late).
    bool close();

  private:
    int descriptor_;
};

// Copies all that is left of `source` into the staged file, gives it
// `mode`, flushes it to the disk and closes it. Returns the bytes copied;
// nullopt when reading, writing, setting the mode, flushing or closing
// failed.
std::optional<std::uintmax_t> writeStagedCopy(int source, Descriptor& staged, mode_t mode);

// Flushes the entries of the folder that holds `path`, so a rename or link
// in it survives a power loss.
void flushFolderOf(const std::filesystem::path& path);
