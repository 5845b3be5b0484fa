// SPDX-License-Identifier: MIT
// formats.h - the files zelvik-render writes, known by their extension, and which of them this build can write.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zelvik::render {

enum class ImageFormat { Unknown, Ppm, Png, Gif, WebP, Mp4, WebM, Mkv };

enum class OutputKind { Picture, Animation };  // written by dump, by record

struct FormatName {
    std::string_view extension;  // with its dot, lower case; matched in any case
    ImageFormat format;
    OutputKind kind;
};
extern const std::span<const FormatName> kFormatNames;

// The format of kind whose extension ends path, or Unknown. `stem` gets the length before it.
ImageFormat FormatOfPath(std::string_view path, OutputKind kind, std::size_t* stem = nullptr);

// "'a.avi' ends neither in .gif nor in .webp nor ...": why path has no format of kind.
std::string UnknownExtensionMessage(std::string_view path, OutputKind kind);

// Empty when this build, with the libraries installed now, can write format; else one sentence
// saying why not, such as an encoder the installed libavcodec lacks. Unknown always has a reason.
std::string FormatUnavailable(ImageFormat format);

// Whether the library-backed encoders were built in (CMake option ZELVIK_ENCODERS); without
// them only PPM is written.
bool HasEncoders();

}  // namespace zelvik::render
