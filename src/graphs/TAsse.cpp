/*
 * Makes the axis class known to the persistence framework. A static registration lets a stored
 * "TAsse" be recreated by name. The description lists its published properties, and
 * DefineExtraProperties adds the binary "Asse" block. Within that block, writeAsse and readAsse
 * must stay in step: channel count and indices, the line block, the grid marker with the grid
 * block, then the curve block. The reader peeks for the marker and rewinds when it is absent, so
 * blocks without a grid section still load.
 */
#include "graphs/TAsse.h"

#include "pageframework/ClassRegistry.h"
#include "pageframework/ExtraPropertyFiler.h"

#include <algorithm>

namespace kvx::graphs {

using pageframework::PropertyDescriptor;

namespace {

// The names are indexed by the LimitKind values, so their order must match the enum's order.
constexpr std::string_view kLimitKindNames[] = {"LK_RealData", "LK_AXELimit"};
// This is the length limit of the short-string properties; shortString in the drawing code
// truncates labels to the same 255.
constexpr std::size_t kShortString = 255;

// The registration runs during static initialisation. Its factory builds an axis with no test data
// attached.
const pageframework::ScopedClassRegistration registration("TAsse", [] {
    return std::unique_ptr<pageframework::PersistentComponent>(std::make_unique<TAsse>());
});

} // namespace

TAsse::TAsse(const testdata::TDatabuffer* data) : Data(data) {}

TAsse::~TAsse() = default;

const pageframework::ClassDescription& TAsse::description() {
    using P = PropertyDescriptor;
    // The function-local static builds the description once, with the TcanvasObj description as
    // its parent. Conversionformula is given no length limit, unlike the other strings.
    static const pageframework::ClassDescription description(
        "TAsse", &TcanvasObj::description(),
        {
            P::boolean<&TAsse::centeraxe>("centeraxe"),
            P::floating<&TAsse::Maximum>("Maximum"),
            P::floating<&TAsse::Minimum>("Minimum"),
            P::floating<&TAsse::Increment>("Increment"),
            P::boolean<&TAsse::Vertical>("Vertical"),
            P::boolean<&TAsse::LeftSide>("LeftSide"),
            P::boolean<&TAsse::DoubleAxe>("DoubleAxe"),
            P::object<&TAsse::FontGrand>("FontGrand"),
            P::object<&TAsse::FontUmis>("FontUmis"),
            P::object<&TAsse::FontValues>("FontValues"),
            P::string<&TAsse::Grandezza>("Grandezza", kShortString),
            P::string<&TAsse::Umisura>("Umisura", kShortString),
            P::string<&TAsse::Caption>("Caption", kShortString),
            P::string<&TAsse::Formato>("Formato", kShortString),
            P::boolean<&TAsse::limitiautomatici>("limitiautomatici"),
            P::integer<&TAsse::tipoetichette>("tipoetichette"),
            P::integer<&TAsse::Sottotacche>("Sottotacche"),
            P::boolean<&TAsse::See_line>("See_line"),
            P::boolean<&TAsse::See_funzionale>("See_funzionale"),
            P::integer<&TAsse::Gradofunzionale>("Gradofunzionale"),
            P::boolean<&TAsse::usa_attributi_asse>("usa_attributi_asse"),
            P::integer<&TAsse::filtro>("filtro"),
            P::integer<&TAsse::filtrotipo>("filtrotipo"),
            P::string<&TAsse::filtrovalore>("filtrovalore", kShortString),
            P::string<&TAsse::filtrotolleranza>("filtrotolleranza", kShortString),
            P::object<&TAsse::valori>("valori"),
            P::boolean<&TAsse::ValueSort>("ValueSort"),
            P::string<&TAsse::Conversionformula>("Conversionformula"),
            P::string<&TAsse::Umis2>("Umis2", kShortString),
            P::boolean<&TAsse::Zeroinclude>("Zeroinclude"),
            P::boolean<&TAsse::Scala2Indipendente>("Scala2Indipendente"),
            P::boolean<&TAsse::Logarithmic>("Logarithmic"),
            P::boolean<&TAsse::ShowLineAttrib>("ShowLineAttrib"),
            P::enumeration<&TAsse::UseLimitkind>("UseLimitkind", kLimitKindNames),
            P::event("OnClick"),
            P::event("OnDblClick"),
        });
    return description;
}

void TAsse::DefineExtraProperties(pageframework::ExtraPropertyFiler& filer) const {
    TcanvasObj::DefineExtraProperties(filer);
    filer.defineBinaryProperty("Asse", true, &TAsse::readAsse, &TAsse::writeAsse);
}

void TAsse::writeAsse(base::ByteWriter& out) const {
    // The count goes first so that readAsse knows how many indices follow.
    out.i32(static_cast<std::int32_t>(Channels.size()));
    for (const std::int32_t channel : Channels)
        out.i32(channel);
    Line.writeTo(out);
    // shortString writes a length byte and then the characters. readAsse relies on exactly that
    // when it checks marker[0] against the marker's size.
    out.shortString(kGridMarker);
    Grid.writeTo(out);
    Curve.writeTo(out);
}

void TAsse::readAsse(base::ByteReader& in) {
    const std::int32_t count = in.i32();
    // A failed count read leaves Channels and every attribute block untouched.
    if (!in.ok())
        return;
    if (count > 0) {
        // Each index takes 4 bytes. For example, a count of 1000 with 40 bytes left gives 1000 >
        // 10, so the stream is failed by skipping past its end instead of allocating the vector.
        if (static_cast<std::size_t>(count) > in.remaining() / 4) {
            // Fails as reading past the end does, before anything is allocated.
            in.skip(static_cast<std::size_t>(count) * 4);
            return;
        }
        // The indices are read into a temporary and moved in afterwards, so Channels is replaced
        // only as a whole.
        std::vector<std::int32_t> channels(static_cast<std::size_t>(count));
        for (std::int32_t& channel : channels)
            channel = in.i32();
        Channels = std::move(channels);
    } else if (count == 0) {
        // A stored axis without channels reads back without channels, also
        // into an axis that had some (the X axis of a new graph shows channel 0).
        Channels.clear();
    }
    // Whatever the rest holds, the channels read are checked before drawing.
    NeedsChannelCheck = true;
    Line.readFrom(in);
    if (!in.ok())
        return;
    // Older blocks go straight on with the curve block.
    const std::size_t markerSize = 1 + kGridMarker.size();
    const std::size_t markerStart = in.offset();
    bool hasGrid = false;
    if (in.remaining() >= markerSize) {
        const std::span<const std::uint8_t> marker = in.bytes(markerSize);
        hasGrid = marker[0] == kGridMarker.size() &&
                  std::equal(kGridMarker.begin(), kGridMarker.end(), marker.begin() + 1);
        // On a mismatch the reader is rewound to markerStart, so those bytes are read again as the
        // start of the curve block.
        if (!hasGrid)
            in.seek(markerStart);
    }
    if (hasGrid) {
        Grid.readFrom(in);
        if (!in.ok())
            return;
    }
    Curve.readFrom(in);
}

// Minimum is not reset here because its initial value is already 0.0.
void TAsse::PrepareForRecord() {
    Maximum = 0.0;
    Increment = 0.0;
    Formato.clear();
}

} // namespace kvx::graphs
