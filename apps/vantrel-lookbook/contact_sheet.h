#pragma once
// The look book's pictures: reading them, checking that each shows
// something and differs from the others, and laying them out on one sheet.

#include <cstdint>
#include <string>
#include <vector>

namespace vt::lookbook {

struct Picture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows top first
};

// False when the file is not a readable PNG.
bool ReadPicture(const std::string& path, Picture& out);

// Why the picture looks blank (one colour over nearly all of it, or almost
// no contrast), or empty when it shows something.
std::string BlankReason(const Picture& p);
// True when two pictures of the same size are the same to the eye: hardly
// any pixel differs noticeably.
bool LookAlike(const Picture& a, const Picture& b);

// Every picture at half size, in rows, each with its name under it.
// False when the sheet cannot be written.
bool WriteContactSheet(const std::vector<Picture>& pictures, const std::string& path);

}  // namespace vt::lookbook
