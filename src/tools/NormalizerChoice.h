#pragma once

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/Result.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::tools {

// The settings file of the normalizer window, in the install's "System" folder.
inline constexpr std::string_view kNormalizerSettingsFileName = "Normawnd.set";
// Shown for a remembered channel that the loaded test does not have.
inline constexpr std::string_view kUnknownChannelCaption = "????????????";

inline constexpr std::string_view kSelectChannelMessage = "Occorre selezionare un canale!";
inline constexpr std::string_view kChannelExistsMessage = "Il canale è già presente!";
inline constexpr std::string_view kTwoChannelsMessage = "Occorre inserire almeno 2 canali!";
inline constexpr std::string_view kClearChannelsQuestion = "Vuoi azzerare la lista dei canali da normalizzare?";
inline constexpr std::string_view kCannotCreateFileMessage = "Impossibile creare file: ";

// The lists and settings of the normalizer window ("Normalizza prova"): the
// captions of the loaded test's channels, the chosen captions (X first),
// the degree and the resolution text. Operations return the message the
// window shows, empty when there is none.
class NormalizerChoice {
public:
    std::vector<std::string> Found;
    std::vector<std::string> Chosen;
    std::int32_t Degree = 2;
    std::string Resolution = "200";

    explicit NormalizerChoice(std::vector<std::string> found = {}) : Found(std::move(found)) {}

    // "Aggiungi": appends found caption i; -1 means none selected.
    std::string_view Add(int foundIndex);
    // "Elimina": removes chosen entry i; -1 means none selected.
    std::string_view Remove(int chosenIndex);
    // "Sposta su": moves chosen entry i up one place; returns its new index.
    int MoveUp(int chosenIndex);
    // "Svuota" asks first only when there is something to clear.
    bool ClearNeedsQuestion() const { return !Chosen.empty(); }
    void Clear() { Chosen.clear(); }
    // "Crea file" needs X and at least one channel.
    bool CreateEnabled() const { return Chosen.size() > 1; }
    // "Anteprima": the refusal for fewer than two chosen entries.
    std::string_view PreviewRefusal() const;
    // The slider keeps 2 to 7.
    void SetDegree(std::int32_t degree);

    // The channel index of every chosen caption (its place in Found), -1
    // for a caption not found.
    std::vector<int> ChannelIndices() const;
    // The resolution as a number of points: 200 when it is not an integer.
    int Points() const;

    // "Normawnd.set": count, the chosen captions as short strings (cut to
    // 255 characters), the degree, the resolution as a short string.
    void WriteTo(base::ByteWriter& out) const;
    // Restores the chosen list, degree and resolution from in; a chosen
    // caption not in Found shows as "????????????". A damaged record changes
    // nothing and gives the reader's error.
    base::Result<void> readFrom(base::ByteReader& in);
    base::Result<void> Load(const std::string& path);
    base::Result<void> Save(const std::string& path) const;
};

} // namespace kvx::tools
