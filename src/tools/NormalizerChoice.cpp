/*
 * Keeps the normalizer window's chosen channel captions in step with the captions found in the
 * loaded test, and stores them with the degree and resolution as "Normawnd.set". Add, Remove and
 * MoveUp take indices from the window's lists and return a message, or empty text when there is
 * none. ChannelIndices maps the chosen captions back to their places in Found. Load goes through
 * readFrom, which reads every field before it changes the object.
 */
#include "tools/NormalizerChoice.h"

#include "base/FileHelpers.h"

#include "tools/TestNormalizer.h"

#include "base/ByteReader.h"
#include "base/NumberText.h"
#include "shell/FileHelpers.h"

#include <algorithm>
#include <limits>

namespace kvx::tools {

std::string_view NormalizerChoice::Add(int foundIndex) {
    if (foundIndex < 0 || static_cast<std::size_t>(foundIndex) >= Found.size())
        return kSelectChannelMessage;
    const std::string& caption = Found[static_cast<std::size_t>(foundIndex)];
    // Duplicates are refused by caption text, so two found channels with the same caption cannot
    // both be chosen.
    if (std::find(Chosen.begin(), Chosen.end(), caption) != Chosen.end())
        return kChannelExistsMessage;
    Chosen.push_back(caption);
    return {};
}

std::string_view NormalizerChoice::Remove(int chosenIndex) {
    if (chosenIndex < 0 || static_cast<std::size_t>(chosenIndex) >= Chosen.size())
        return kSelectChannelMessage;
    Chosen.erase(Chosen.begin() + chosenIndex);
    return {};
}

int NormalizerChoice::MoveUp(int chosenIndex) {
    // Entry 0 cannot move up, and an index outside the list is returned unchanged.
    if (chosenIndex <= 0 || static_cast<std::size_t>(chosenIndex) >= Chosen.size())
        return chosenIndex;
    std::swap(Chosen[static_cast<std::size_t>(chosenIndex)], Chosen[static_cast<std::size_t>(chosenIndex) - 1]);
    return chosenIndex - 1;
}

std::string_view NormalizerChoice::PreviewRefusal() const {
    return Chosen.size() < 2 ? kTwoChannelsMessage : std::string_view();
}

void NormalizerChoice::SetDegree(std::int32_t degree) {
    Degree = std::clamp(degree, static_cast<std::int32_t>(kMinNormalizeDegree),
                        static_cast<std::int32_t>(kMaxNormalizeDegree));
}

std::vector<int> NormalizerChoice::ChannelIndices() const {
    std::vector<int> indices;
    for (const std::string& caption : Chosen) {
        const auto it = std::find(Found.begin(), Found.end(), caption);
        // find gives the first match: Chosen {"T","P"} with Found {"P","T"} gives {1, 0}.
        indices.push_back(it == Found.end() ? -1 : static_cast<int>(it - Found.begin()));
    }
    return indices;
}

int NormalizerChoice::Points() const {
    std::int32_t points = 0;
    // A Resolution of "150" gives 150 points; any text parseInteger rejects gives 200.
    return base::parseInteger(Resolution, points) ? points : kDefaultNormalizedPoints;
}

void NormalizerChoice::WriteTo(base::ByteWriter& out) const {
    out.i32(static_cast<std::int32_t>(Chosen.size()));
    for (const std::string& caption : Chosen)
        out.shortString(std::string_view(caption).substr(0, 255));
    out.i32(Degree);
    out.shortString(std::string_view(Resolution).substr(0, 255));
}

base::Result<void> NormalizerChoice::readFrom(base::ByteReader& in) {
    // Every caption takes at least its length byte.
    std::vector<std::string> chosen(in.count(1));
    for (std::string& caption : chosen)
        caption = in.shortString();
    const std::int32_t degree = in.i32();
    std::string resolution = in.shortString();
    // Nothing has been assigned yet, so a damaged record leaves Chosen, Degree and Resolution as
    // they were.
    if (!in.ok())
        return in.takeError();
    for (std::string& caption : chosen)
        if (std::find(Found.begin(), Found.end(), caption) == Found.end())
            caption = std::string(kUnknownChannelCaption);
    Chosen = std::move(chosen);
    // A stored degree outside the slider's range is clamped, so 9 becomes 7.
    SetDegree(degree);
    Resolution = std::move(resolution);
    return {};
}

base::Result<void> NormalizerChoice::Load(const std::string& path) {
    const auto bytes = base::readFilePrefix(path, std::numeric_limits<std::size_t>::max());
    if (!bytes)
        return base::Error{"Cannot read " + path, 0};
    base::ByteReader in(*bytes);
    return readFrom(in);
}

base::Result<void> NormalizerChoice::Save(const std::string& path) const {
    base::ByteWriter out;
    WriteTo(out);
    return base::writeFileReplacing(path, out.data());
}

} // namespace kvx::tools
