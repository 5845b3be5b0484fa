// SPDX-License-Identifier: MIT
// formats.cpp - the extension table of zelvik-render's output files.
#include "headless/formats.h"

#include "app/ascii_case.h"

namespace zelvik::render {

namespace {

// Maps file extensions to formats and output kinds through one table, which both the lookup and
// the error message walk in order. A new row therefore reaches both, and the order of the rows is
// the order in which a message lists the extensions.
constexpr FormatName kNames[] = {
    {".ppm", ImageFormat::Ppm, OutputKind::Picture},    {".png", ImageFormat::Png, OutputKind::Picture},
    {".gif", ImageFormat::Gif, OutputKind::Animation},  {".webp", ImageFormat::WebP, OutputKind::Animation},
    {".mp4", ImageFormat::Mp4, OutputKind::Animation},  {".webm", ImageFormat::WebM, OutputKind::Animation},
    {".mkv", ImageFormat::Mkv, OutputKind::Animation},
};

// The length test comes first, as the subtraction would wrap around for a text shorter than the
// suffix.
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && EqualsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace

const std::span<const FormatName> kFormatNames{kNames};

// "a.GIF" looked up as an Animation gives Gif and a stem of 1; looked up as a Picture it gives
// Unknown and leaves stem untouched.
ImageFormat FormatOfPath(std::string_view path, OutputKind kind, std::size_t* stem)
{
    for (const FormatName& name : kFormatNames) {
        if (name.kind != kind || !EndsWithIgnoringCase(path, name.extension)) continue;
        if (stem != nullptr) *stem = path.size() - name.extension.size();
        return name.format;
    }
    return ImageFormat::Unknown;
}

std::string UnknownExtensionMessage(std::string_view path, OutputKind kind)
{
    std::string message = "'";
    message.append(path).append("' ends neither in ");
    bool first = true;
    for (const FormatName& name : kFormatNames) {
        if (name.kind != kind) continue;
        message.append(first ? "" : " nor in ").append(name.extension);
        first = false;
    }
    return message;
}

}  // namespace zelvik::render
