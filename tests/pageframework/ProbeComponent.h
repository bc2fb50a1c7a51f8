/*
 * Declares the streamed classes that the object stream tests use. ProbeComponent has one property
 * of each descriptor kind, plus a typed and a binary extra property. ProbeCell is stored as
 * records inside the binary property and is also used for registered child records. ProbeBorder is
 * a nested part that is only present once created, and ProbeControl has only the inherited control
 * properties. Each class returns a function-local static ClassDescription that lists its
 * properties in write order and chains to its base description. Nested parts go through getter and
 * setter lambdas, so absent objects are skipped on write and created on read.
 */
#pragma once

#include "pageframework/ClassRegistry.h"
#include "pageframework/ExtraPropertyFiler.h"
#include "pageframework/ObjectStream.h"
#include "pageframework/ObjectStreamReader.h"
#include "pageframework/ObjectStreamWriter.h"
#include "pageframework/PersistentBitmap.h"
#include "pageframework/PersistentBrush.h"
#include "pageframework/PersistentControl.h"
#include "pageframework/PersistentFont.h"
#include "pageframework/PersistentPen.h"
#include "pageframework/PersistentStringList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Streamed classes for tests and fuzzing, with a property of every kind
// that element models declare. Every initial value is what an absent
// property stands for, so a record read into a fresh probe and written back
// gives the same bytes.
namespace kvx::pageframework::testing {

// Paired with kProbeModeNames, which lists the names in the same order.
enum class ProbeMode : std::uint8_t { First, Second, Third };

inline constexpr std::string_view kProbeModeNames[] = {"pmFirst", "pmSecond", "pmThird"};
// Style names by bit: stBold is bit 0 through stStrike at bit 3, as the reader test's 0b1001
// shows.
inline constexpr std::string_view kProbeStyleNames[] = {"stBold", "stItalic", "stUnderline", "stStrike"};

// A frame like a graph's border: no declared defaults, so all three are
// written whenever the owner writes it.
class ProbeBorder : public Persistent {
public:
    bool visible = true;
    std::int32_t width = 1;
    std::uint32_t color = 0;

    const ClassDescription& classDescription() const override { return description(); }
    static const ClassDescription& description() {
        // The null base means ProbeBorder inherits no properties.
        static const ClassDescription description("ProbeBorder", nullptr,
                                                  {
                                                      PropertyDescriptor::boolean<&ProbeBorder::visible>("Visible"),
                                                      PropertyDescriptor::integer<&ProbeBorder::width>("Width"),
                                                      PropertyDescriptor::colour<&ProbeBorder::color>("Color"),
                                                  });
        return description;
    }
    // Defaulted equality lets tests compare whole borders.
    friend bool operator==(const ProbeBorder&, const ProbeBorder&) = default;
};

// A small component held as records inside the probe's binary property
// "Cells", and registered for child records.
class ProbeCell : public PersistentComponent {
public:
    std::int32_t width = 0;
    float dimw = 0;
    PersistentStringList text;

    const ClassDescription& classDescription() const override { return description(); }
    static const ClassDescription& description() {
        // Chains to PersistentComponent's description, so the inherited component properties are
        // read and written as well.
        static const ClassDescription description("TProbeCell", &PersistentComponent::description(),
                                                  {
                                                      PropertyDescriptor::integer<&ProbeCell::width>("Width"),
                                                      PropertyDescriptor::floating<&ProbeCell::dimw>("DIMW"),
                                                      PropertyDescriptor::object<&ProbeCell::text>("text"),
                                                  });
        return description;
    }
    // Factory passed to ScopedClassRegistration, used to build child records of class TProbeCell.
    static std::unique_ptr<PersistentComponent> create() { return std::make_unique<ProbeCell>(); }
};

class ProbeComponent : public PersistentComponent {
public:
    std::int8_t small = 0;
    std::uint8_t byte = 0;
    std::int16_t shortValue = 0;
    std::uint16_t word = 0;
    std::int32_t number = 0;
    std::int32_t count = 0;  // no declared default: always written
    std::uint32_t cardinal = 0;
    std::int64_t big = 0;
    // This initial value equals the declared default, as Charset's and Enabled's do, so a fresh
    // probe writes none of the three.
    std::uint32_t color = 0xFFFFFF;
    std::uint8_t charset = 1;
    std::int16_t cursor = 0;
    bool flag = false;  // no declared default: always written
    bool enabled = true;
    ProbeMode mode = ProbeMode::First;
    std::uint8_t styles = 0;
    float ratio = 0;
    double value = 0;
    char letter = 0;
    std::string caption;  // short string of 255
    std::string note;
    std::unique_ptr<PersistentFont> font;  // written only once it exists
    PersistentPen pen;
    PersistentBrush brush;
    PersistentStringList lines;
    PersistentBitmap picture;
    std::unique_ptr<ProbeBorder> border;  // written only once it exists
    std::int32_t computed = 42;  // read-only
    std::int32_t conditional = 0;  // written only while flag is set
    std::vector<std::int32_t> marks;  // typed extra "Marks"
    std::vector<std::unique_ptr<ProbeCell>> cells;  // binary extra "Cells"
    std::vector<std::string> adopted;  // names of child records received
    // Counts AfterLoad calls. The tests expect one per top-level read.
    int afterLoadCalls = 0;

    void AfterLoad() override { ++afterLoadCalls; }
    // Keeps only the child's name. The unique_ptr parameter destroys the child when this method
    // returns.
    void adoptChild(std::unique_ptr<PersistentComponent> child) override { adopted.push_back(child->name()); }

    // Setter path for the nested Font property. It creates the font on first use with an empty
    // name, so a font made only to receive Font.Size writes back no Font.Name and the round trip
    // gives the same bytes.
    PersistentFont& ensureFont() {
        if (!font) {
            font = std::make_unique<PersistentFont>();
            font->setName("");
        }
        return *font;
    }
    // Setter path for Border. A new border starts from ProbeBorder's member initialisers, and all
    // three of its fields are then written.
    ProbeBorder& ensureBorder() {
        if (!border)
            border = std::make_unique<ProbeBorder>();
        return *border;
    }

    const ClassDescription& classDescription() const override { return description(); }
    static const ClassDescription& description() {
        using P = PropertyDescriptor;
        // Declaration order fixes write order, as the writer test's expected bytes show.
        // withDefault gives the value that the writer leaves out.
        static const ClassDescription description(
            "TProbe", &PersistentComponent::description(),
            {
                P::integer<&ProbeComponent::small>("Small").withDefault(0),
                P::integer<&ProbeComponent::byte>("Byte").withDefault(0),
                P::integer<&ProbeComponent::shortValue>("Short").withDefault(0),
                P::integer<&ProbeComponent::word>("Word").withDefault(0),
                P::integer<&ProbeComponent::number>("Number").withDefault(0),
                P::integer<&ProbeComponent::count>("Count"),
                P::integer<&ProbeComponent::cardinal>("Cardinal").withDefault(0),
                P::integer<&ProbeComponent::big>("Big"),
                P::colour<&ProbeComponent::color>("Color").withDefault(0xFFFFFF),
                P::charset<&ProbeComponent::charset>("Charset").withDefault(1),
                P::cursor<&ProbeComponent::cursor>("Cursor").withDefault(0),
                P::boolean<&ProbeComponent::flag>("Flag"),
                P::boolean<&ProbeComponent::enabled>("Enabled").withDefault(1),
                P::enumeration<&ProbeComponent::mode>("Mode", kProbeModeNames).withDefault(ProbeMode::First),
                P::set<&ProbeComponent::styles>("Styles", kProbeStyleNames).withDefault(0),
                P::floating<&ProbeComponent::ratio>("Ratio"),
                P::floating<&ProbeComponent::value>("Value"),
                P::character<&ProbeComponent::letter>("Letter").withDefault(0),
                P::string<&ProbeComponent::caption>("Caption", 255),
                P::string<&ProbeComponent::note>("Note"),
                P::nested(
                    "Font", [](Persistent& o) -> Persistent* { return &static_cast<ProbeComponent&>(o).ensureFont(); },
                    [](const Persistent& o) -> const Persistent* { return static_cast<const ProbeComponent&>(o).font.get(); }),
                P::object<&ProbeComponent::pen>("Pen"),
                P::object<&ProbeComponent::brush>("Brush"),
                P::object<&ProbeComponent::lines>("Lines"),
                P::object<&ProbeComponent::picture>("Picture"),
                P::nested(
                    "Border", [](Persistent& o) -> Persistent* { return &static_cast<ProbeComponent&>(o).ensureBorder(); },
                    [](const Persistent& o) -> const Persistent* { return static_cast<const ProbeComponent&>(o).border.get(); }),
                P::event("OnClick"),
                P::integer<&ProbeComponent::computed>("Computed").readOnly(),
                P::integer<&ProbeComponent::conditional>("Conditional")
                    .storedWhen([](const Persistent& o) { return static_cast<const ProbeComponent&>(o).flag; }),
            });
        return description;
    }

    // Calls the base first, so inherited extra properties such as the design position are defined
    // before Marks and Cells. The second argument tells the filer whether to write each one, here
    // only when it is non-empty.
    void DefineExtraProperties(ExtraPropertyFiler& filer) const override {
        PersistentComponent::DefineExtraProperties(filer);
        filer.defineProperty("Marks", !marks.empty(), &ProbeComponent::readMarks, &ProbeComponent::writeMarks);
        filer.defineBinaryProperty("Cells", !cells.empty(), &ProbeComponent::readCells, &ProbeComponent::writeCells);
    }

    static std::unique_ptr<PersistentComponent> create() { return std::make_unique<ProbeComponent>(); }

private:
    // Clears first, so a read replaces the marks instead of appending to them.
    void readMarks(ObjectStreamReader& in) {
        marks.clear();
        // List begin, integers until endOfList, then list end: the counterpart of writeMarks.
        in.readListBegin();
        while (!in.endOfList())
            marks.push_back(in.readInteger());
        in.readListEnd();
    }
    void writeMarks(ObjectStreamWriter& out) const {
        out.writeListBegin();
        for (const std::int32_t mark : marks)
            out.writeInteger(mark);
        out.writeListEnd();
    }
    // "Ver 1,0", the cell count, then one record per cell.
    void readCells(base::ByteReader& in) {
        // Clears first. If a record fails, the method returns with the cells read so far and drops
        // the failed one.
        cells.clear();
        // The version string is read and not checked.
        in.shortString();
        // count() is given a minimum item size of 8 bytes per cell. The loop also stops as soon as
        // the reader fails.
        const std::size_t count = in.count(/*minItemSize=*/8);
        for (std::size_t i = 0; i < count && in.ok(); ++i) {
            auto cell = std::make_unique<ProbeCell>();
            // On failure the error stays on the reader, and the enclosing binary property read
            // reports it wrapped, as the Cella1 test shows.
            if (!ReadObject(in, *cell))
                return;
            cells.push_back(std::move(cell));
        }
    }
    void writeCells(base::ByteWriter& out) const {
        out.shortString("Ver 1,0");
        // Writes the cell count as a 32-bit integer, matching the count that readCells reads.
        out.i32(static_cast<std::int32_t>(cells.size()));
        for (const auto& cell : cells)
            WriteObject(out, *cell);
    }
};

// A page element with nothing of its own: the control properties alone.
class ProbeControl : public PersistentControl {
public:
    const ClassDescription& classDescription() const override { return description(); }
    static const ClassDescription& description() {
        // Empty property list: every property comes from PersistentControl's description.
        static const ClassDescription description("TProbeControl", &PersistentControl::description(), {});
        return description;
    }
};

} // namespace kvx::pageframework::testing
