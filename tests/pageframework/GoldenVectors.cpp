/*
 * Builds the golden vectors byte by byte with RecordBytes. Each builder returns a GoldenVector
 * named after its stored files, with its records placed back to back. Nearly every record is a
 * TProbe object: probe starts it, countAndFlag usually follows, then comes the one property the
 * record exercises, and end closes it. The builders ending in ReaderOnly, and recordStructures,
 * clear writerReproduces; controlProperties sets control. goldenVectors gathers them in a fixed
 * order, and tests that index records by position depend on the order of the appends inside each
 * builder.
 */
#include "GoldenVectors.h"

#include <cstdint>
#include <limits>

namespace kvx::pageframework::testing {

namespace {

using R = RecordBytes;

// A TProbe record's start: header, then the two properties that have no
// declared default and are therefore always present (Count 0, Flag False)
// when the test sets nothing between them.
R probe(std::string_view objectName) {
    R r;
    // Writes only the header with class TProbe. Count and Flag come from countAndFlag, so a caller
    // that needs another property first, such as Tagged, starts from probe alone.
    r.header("TProbe", objectName);
    return r;
}

// Takes the record by value and returns it with Count = Int8 0 and Flag = False appended, so it
// can wrap probe(...) directly. These two always precede whatever property the caller adds next.
R countAndFlag(R r) {
    r.name("Count").int8(0).name("Flag").tag(R::False);
    return r;
}

// A 1 x 1 pixel, 24-bit BMP file: 14-byte file header, 40-byte info header,
// one blue pixel padded to 4 bytes.
std::vector<std::uint8_t> tinyBmp() {
    R bmp;
    // File header: total size 58 = 14 + 40 + 4, then two zero reserved words, then the pixel data
    // offset 54 = 14 + 40.
    bmp.text("BM").le(58, 4).le(0, 4).le(54, 4);
    // Info header: size 40, width 1, height 1, one plane, 24 bits per pixel, no compression, image
    // size 4 (3 pixel bytes padded to 4), the two resolution fields, and zero palette counts.
    bmp.le(40, 4).le(1, 4).le(1, 4).le(1, 2).le(24, 2).le(0, 4).le(4, 4).le(2835, 4).le(2835, 4).le(0, 4).le(0, 4);
    // BMP pixels are stored blue, green, red, so the leading 0xFF is the blue channel; the last
    // byte is padding.
    bmp.raw({0xFF, 0x00, 0x00, 0x00});
    return bmp.bytes();
}

GoldenVector integerWidths() {
    // The fields are name, bytes, writerReproduces and control: these records must be written back
    // byte for byte, and they are read into ProbeComponent.
    GoldenVector v{"integer_widths", {}, true, false};
    struct Row {
        const char* name;
        std::int64_t value;
    };
    // Each limit is paired with the nearest value just outside it, so every tag width is hit at
    // both of its edges.
    const Row rows[] = {
        {"Zero", 0},           {"MinusOne", -1},         {"Int8Max", 127},         {"Int8Min", -128},
        {"AboveInt8", 128},    {"BelowInt8", -129},      {"Int16Max", 32767},      {"Int16Min", -32768},
        {"AboveInt16", 32768}, {"BelowInt16", -32769},   {"Int32Max", 2147483647}, {"Int32Min", -2147483648LL},
    };
    for (const Row& row : rows) {
        R r = probe(row.name);
        r.name("Count");
        // Picks the narrowest integer tag that holds the value: 127 takes Int8, 128 takes Int16
        // and -32769 takes Int32.
        if (row.value >= -128 && row.value <= 127)
            r.int8(static_cast<std::int8_t>(row.value));
        else if (row.value >= -32768 && row.value <= 32767)
            r.int16(static_cast<std::int16_t>(row.value));
        else
            r.int32(static_cast<std::int32_t>(row.value));
        // Flag follows Count, so each row record has the countAndFlag layout with a different
        // Count.
        r.name("Flag").tag(R::False).end();
        v.bytes.append(r);
    }
    // Unsigned and narrow fields: the value decides the tag, not the field.
    R widths = probe("Widths");
    // Byte's 200 exceeds 127 and needs Int16, and Word's 40000 exceeds 32767 and needs Int32.
    // Cardinal's all-ones value goes out as Int8 -1.
    widths.name("Small").int8(-128);
    widths.name("Byte").int16(200);
    widths.name("Short").int16(-32768);
    widths.name("Word").int32(40000);
    widths.name("Count").int8(0);
    widths.name("Cardinal").int8(-1);  // 0xFFFFFFFF
    widths.name("Flag").tag(R::False).end();
    v.bytes.append(widths);
    // 64-bit: an integer tag while the value fits 32 bits, else Int64.
    const Row bigRows[] = {
        {"Big5", 5},
        {"Big2Pow31", 2147483648LL},
        {"BigBelowInt32", -2147483649LL},
        {"BigInt32Min", -2147483648LL},
        {"BigMax", std::numeric_limits<std::int64_t>::max()},
        {"BigMin", std::numeric_limits<std::int64_t>::min()},
    };
    // Count comes before Big here, and Flag comes after it.
    for (const Row& row : bigRows) {
        R r = probe(row.name);
        r.name("Count").int8(0).name("Big");
        // The branches match the listed values one by one rather than by range. 2^31 and -2^31 - 1
        // lie just outside 32 bits and take Int64, so any new row that fits 32 bits needs its own
        // branch.
        if (row.value == 5)
            r.int8(5);
        else if (row.value == -2147483648LL)
            r.int32(std::numeric_limits<std::int32_t>::min());
        else
            r.int64(row.value);
        r.name("Flag").tag(R::False).end();
        v.bytes.append(r);
    }
    return v;
}

GoldenVector namedConstants() {
    GoldenVector v{"named_constants", {}, true, false};
    // Writes Count, then the tested property through write, then Flag; Count and Flag stay at 0
    // and False in every record.
    auto add = [&](const char* objectName, const char* property, auto write) {
        R r = probe(objectName);
        r.name("Count").int8(0);
        r.name(property);
        write(r);
        r.name("Flag").tag(R::False).end();
        v.bytes.append(r);
    };
    // Named values go out as an Ident, and unnamed ones as a plain integer with the narrowest tag,
    // for example 0x00C0FFEE as Int32 and -1 as Int8.
    add("Red", "Color", [](R& r) { r.ident("clRed"); });
    add("Unnamed", "Color", [](R& r) { r.int32(0x00C0FFEE); });
    add("AllOnes", "Color", [](R& r) { r.int8(-1); });
    add("SystemColour", "Color", [](R& r) { r.ident("clBtnFace"); });
    add("Black", "Color", [](R& r) { r.ident("clBlack"); });
    add("Ansi", "Charset", [](R& r) { r.ident("ANSI_CHARSET"); });
    add("Charset3", "Charset", [](R& r) { r.int8(3); });
    add("Oem", "Charset", [](R& r) { r.ident("OEM_CHARSET"); });
    add("SizeAll", "Cursor", [](R& r) { r.ident("crSizeAll"); });
    add("Cursor5", "Cursor", [](R& r) { r.int8(5); });
    add("HandPoint", "Cursor", [](R& r) { r.ident("crHandPoint"); });
    return v;
}

// Count and Flag come before Ratio and Value in the table.
R floatRecord(const char* objectName, const char* property, const char* exponentWord, const char* significand) {
    // The value is given in hex as a 16-bit exponent word and a 64-bit significand. The sign is
    // the top bit of the exponent word, as Infinity 7FFF against MinusInfinity FFFF shows.
    R r = countAndFlag(probe(objectName));
    r.name(property).extended(exponentWord, significand);
    r.end();
    return r;
}

GoldenVector extendedFloats() {
    GoldenVector v{"extended_floats", {}, true, false};
    // Each significand here has its top bit set. Largest ends in F800 because only the top 53 of
    // the 64 bits are set, which is as many as a double holds.
    v.bytes.append(floatRecord("One", "Value", "3FFF", "8000000000000000"));
    v.bytes.append(floatRecord("MinusTwoAndHalf", "Value", "C000", "A000000000000000"));
    v.bytes.append(floatRecord("Tenth", "Value", "3FFB", "CCCCCCCCCCCCD000"));
    v.bytes.append(floatRecord("Hundred", "Value", "4005", "C800000000000000"));
    v.bytes.append(floatRecord("TenPow300", "Value", "43E3", "BF21E44003ACE000"));
    v.bytes.append(floatRecord("TenPowMinus300", "Value", "3C1A", "AB70FE17C79AC800"));
    v.bytes.append(floatRecord("SmallestDenormal", "Value", "3BCD", "8000000000000000"));
    v.bytes.append(floatRecord("Largest", "Value", "43FE", "FFFFFFFFFFFFF800"));
    v.bytes.append(floatRecord("Infinity", "Value", "7FFF", "8000000000000000"));
    v.bytes.append(floatRecord("MinusInfinity", "Value", "FFFF", "8000000000000000"));
    v.bytes.append(floatRecord("QuietNaN", "Value", "7FFF", "C000000000000000"));
    // Ratio holds the single-precision values, in the same exponent word and significand form.
    v.bytes.append(floatRecord("Single", "Ratio", "4004", "8555550000000000"));  // 33.333332f
    v.bytes.append(floatRecord("SingleDenormal", "Ratio", "3F6A", "8000000000000000"));  // 2^-149
    return v;
}

GoldenVector extendedReaderOnly() {
    // ReaderOnlyVectorsReadIntoTheExpectedState checks each of these records and indexes records
    // 13 to 17 by position, so the order of the appends must be kept.
    GoldenVector v{"extended_reader_only", {}, false, false};
    v.bytes.append(floatRecord("Zero", "Value", "0000", "0000000000000000"));
    v.bytes.append(floatRecord("MinusZero", "Value", "8000", "0000000000000000"));
    // With exponent 3FFF the significand bit 0x400 is 2^-53, exactly half a double step above 1.
    // TieToEven must therefore read as 1.0, and TieUp (0xC00, one and a half steps) as 1 + 2^-51,
    // its even neighbour.
    v.bytes.append(floatRecord("TieToEven", "Value", "3FFF", "8000000000000400"));  // 1 + 2^-53
    v.bytes.append(floatRecord("TieUp", "Value", "3FFF", "8000000000000C00"));      // 1 + 3 * 2^-53
    // 0x401 is just above the halfway point, so it rounds up to 1 + 2^-52.
    v.bytes.append(floatRecord("AboveHalf", "Value", "3FFF", "8000000000000401"));
    // With all 64 bits set, rounding carries into the exponent and the value reads as 2.0.
    v.bytes.append(floatRecord("CarryToTwo", "Value", "3FFF", "FFFFFFFFFFFFFFFF"));
    // FC00 has one bit more than Largest's F800, which puts it exactly halfway above the largest
    // double; the tie rounds to the even neighbour, which is infinity.
    v.bytes.append(floatRecord("RoundsToInfinity", "Value", "43FE", "FFFFFFFFFFFFFC00"));
    // An exponent far past the double range must read as infinity.
    v.bytes.append(floatRecord("TenPow4000", "Value", "73E6", "8000000000000000"));
    // Exponent 0 with only the lowest significand bit set lies far below the smallest double
    // denormal and reads as 0.
    v.bytes.append(floatRecord("ExtendedDenormal", "Value", "0000", "0000000000000001"));
    // Exponent 3BCC is one below SmallestDenormal's 3BCD, so this is half the smallest denormal: a
    // tie that rounds to zero. Significand C000 makes three quarters, which rounds up to the
    // smallest denormal.
    v.bytes.append(floatRecord("HalfSmallestDenormal", "Value", "3BCC", "8000000000000000"));
    v.bytes.append(floatRecord("ThreeQuartersSmallestDenormal", "Value", "3BCC", "C000000000000000"));
    // Unnormal (top bit clear) and PseudoInfinity (exponent 7FFF with a zero significand) must
    // read as the NaN pattern the reader test checks.
    v.bytes.append(floatRecord("Unnormal", "Value", "3FFF", "4000000000000000"));
    v.bytes.append(floatRecord("PseudoInfinity", "Value", "7FFF", "0000000000000000"));
    v.bytes.append(floatRecord("SignalingNaN", "Value", "7FFF", "8000000000000001"));
    // 1 + 2^-24 + 2^-54: rounded once it is above the single halfway point.
    v.bytes.append(floatRecord("SingleRoundedOnce", "Ratio", "3FFF", "8000008000000200"));
    v.bytes.append(floatRecord("SingleThird", "Ratio", "3FFD", "AAAAAAAAAAAAAAAB"));
    // These Values use integer tags instead of an extended: Int8 5 reads as 5.0, and 2^53 + 1,
    // which no double holds, rounds to even and reads as 2^53.
    R fromInt8 = countAndFlag(probe("FromInt8"));
    fromInt8.name("Value").int8(5).end();
    v.bytes.append(fromInt8);
    R fromInt64 = countAndFlag(probe("FromInt64"));
    fromInt64.name("Value").int64((std::int64_t{1} << 53) + 1).end();
    v.bytes.append(fromInt64);
    return v;
}

// Same layout as floatRecord, with the value written by the callback; the auto parameter makes
// this a function template.
R stringRecord(const char* objectName, const char* property, auto write) {
    R r = countAndFlag(probe(objectName));
    r.name(property);
    write(r);
    r.end();
    return r;
}

GoldenVector strings() {
    GoldenVector v{"strings", {}, true, false};
    // Ascii255 and Ascii256 sit on either side of the 255-character limit of String, and the
    // second needs longString.
    v.bytes.append(stringRecord("Plain", "Caption", [](R& r) { r.string("Orvane"); }));
    v.bytes.append(stringRecord("Ascii255", "Caption", [](R& r) { r.string(std::string(255, 'a')); }));
    v.bytes.append(stringRecord("Ascii256", "Note", [](R& r) { r.longString(std::string(256, 'b')); }));
    // Non-ASCII text appears both as UTF-8 and as wide strings, including the unassigned code
    // point U+0081.
    v.bytes.append(stringRecord("Proprieta", "Caption", [](R& r) { r.utf8String("Propriet\xC3\xA0"); }));
    v.bytes.append(stringRecord("EGrave", "Caption", [](R& r) { r.wideString(u"\u00E8"); }));
    v.bytes.append(stringRecord("Euro", "Caption", [](R& r) { r.wideString(u"\u20AC"); }));
    v.bytes.append(stringRecord("TwoAccents", "Caption", [](R& r) { r.wideString(u"\u00E8\u00E8"); }));
    v.bytes.append(stringRecord("EuroInText", "Note", [](R& r) { r.utf8String("Prova \xE2\x82\xACuro"); }));
    v.bytes.append(stringRecord("Unassigned81", "Caption", [](R& r) { r.wideString(u"\u0081"); }));
    // Letter holds one character, as the reader test's comparisons with '\xE8' and '\0' show.
    v.bytes.append(stringRecord("LetterA", "Letter", [](R& r) { r.string("A"); }));
    v.bytes.append(stringRecord("LetterEGrave", "Letter", [](R& r) { r.utf8String("\xC3\xA8"); }));
    v.bytes.append(stringRecord("Lines", "Lines.Strings", [](R& r) {
        // The list value holds an empty String, a short String, a UTF-8 string and a 256-character
        // long string, and EndOfList closes it.
        r.tag(R::List).string("").string("uno").utf8String("\xC3\xA8").longString(std::string(256, 'x'));
        r.tag(R::EndOfList);
    }));
    return v;
}

GoldenVector stringsReaderOnly() {
    // The reader test indexes these nine records by position. CutTo255 reads as 255 'c',
    // Surrogates as "a?b", Unmappable as "?", LetterWide as '\xE8' and LetterEmpty as '\0'.
    GoldenVector v{"strings_reader_only", {}, false, false};
    v.bytes.append(stringRecord("Empty", "Caption", [](R& r) { r.string(""); }));
    v.bytes.append(stringRecord("ShortLongString", "Caption", [](R& r) { r.longString("abc"); }));
    v.bytes.append(stringRecord("WideAscii", "Caption", [](R& r) { r.wideString(u"abc"); }));
    v.bytes.append(stringRecord("Utf8Ascii", "Caption", [](R& r) { r.utf8String("abc"); }));
    v.bytes.append(stringRecord("CutTo255", "Caption", [](R& r) { r.longString(std::string(300, 'c')); }));
    v.bytes.append(stringRecord("Surrogates", "Note", [](R& r) { r.wideString(u"a\U0001F600b"); }));
    v.bytes.append(stringRecord("Unmappable", "Note", [](R& r) { r.utf8String("\xCE\xA9"); }));
    v.bytes.append(stringRecord("LetterWide", "Letter", [](R& r) { r.wideString(u"\u00E8"); }));
    v.bytes.append(stringRecord("LetterEmpty", "Letter", [](R& r) { r.string(""); }));
    return v;
}

GoldenVector enumerationsAndSets() {
    GoldenVector v{"enumerations_and_sets", {}, true, false};
    // Written in full rather than through countAndFlag, because Flag is True and Conditional must
    // follow it.
    R flagTrue = probe("FlagTrue");
    // With Flag set, Conditional (no declared default) is stored and written.
    flagTrue.name("Count").int8(0).name("Flag").tag(R::True).name("Conditional").int8(0).end();
    v.bytes.append(flagTrue);
    R disabled = countAndFlag(probe("Disabled"));
    disabled.name("Enabled").tag(R::False).end();
    v.bytes.append(disabled);
    R third = countAndFlag(probe("Third"));
    third.name("Mode").ident("pmThird").end();
    v.bytes.append(third);
    R styles = countAndFlag(probe("Styles"));
    // A set lists its member idents; AllStyles lists all four members.
    styles.name("Styles").set({"stBold", "stStrike"}).end();
    v.bytes.append(styles);
    R all = countAndFlag(probe("AllStyles"));
    all.name("Styles").set({"stBold", "stItalic", "stUnderline", "stStrike"}).end();
    v.bytes.append(all);
    return v;
}

GoldenVector nestedObjects() {
    GoldenVector v{"nested_objects", {}, true, false};
    R font = countAndFlag(probe("DefaultFont"));
    // Dotted names address the fields of a nested object. DefaultFont's Font.Style is written as
    // an empty set.
    font.name("Font.Charset").ident("DEFAULT_CHARSET");
    font.name("Font.Color").ident("clBlack");
    font.name("Font.Height").int8(-11);
    font.name("Font.Name").string("Orvane");
    font.name("Font.Style").set({}).end();
    v.bytes.append(font);
    R styled = countAndFlag(probe("StyledFont"));
    styled.name("Font.Charset").ident("ANSI_CHARSET");
    // StyledFont changes every Font field: the color becomes a plain integer, Height becomes Int16
    // -300 (outside Int8), and a Pitch is added that DefaultFont leaves out.
    styled.name("Font.Color").int32(0x00C0FFEE);
    styled.name("Font.Height").int16(-300);
    styled.name("Font.Name").string("Orvane");
    styled.name("Font.Pitch").ident("fpFixed");
    styled.name("Font.Style").set({"fsBold", "fsItalic"}).end();
    v.bytes.append(styled);
    R pen = countAndFlag(probe("Pen"));
    pen.name("Pen.Color").ident("clRed").name("Pen.Mode").ident("pmXor");
    pen.name("Pen.Style").ident("psDot").name("Pen.Width").int8(3).end();
    v.bytes.append(pen);
    R penWidth = countAndFlag(probe("PenWidth"));
    penWidth.name("Pen.Width").int8(2).end();
    v.bytes.append(penWidth);
    R brush = countAndFlag(probe("Brush"));
    brush.name("Brush.Color").ident("clBtnFace").name("Brush.Style").ident("bsClear").end();
    v.bytes.append(brush);
    R picture = countAndFlag(probe("Picture"));
    R payload;
    // Picture.Data holds a 4-byte length, 58 (the BMP size), followed by the BMP file itself.
    // ObjectStreamHostileInput sets this length to all ones to check that it is refused.
    payload.le(58, 4).raw(tinyBmp());
    picture.name("Picture.Data").binary(payload).end();
    v.bytes.append(picture);
    R border = countAndFlag(probe("Border"));
    border.name("Border.Visible").tag(R::False).name("Border.Width").int8(2).name("Border.Color").ident("clNavy").end();
    v.bytes.append(border);
    return v;
}

GoldenVector extraProperties() {
    GoldenVector v{"extra_properties", {}, true, false};
    R tagged = probe("Tagged");
    tagged.name("Tag").int8(7).name("Count").int8(0).name("Flag").tag(R::False).end();
    v.bytes.append(tagged);
    R design = countAndFlag(probe("Design"));
    design.name("Left").int16(300).name("Top").int8(-5).end();
    v.bytes.append(design);
    R marks = countAndFlag(probe("Marks"));
    marks.name("Marks").tag(R::List).int8(1).int16(1000).int32(100000).tag(R::EndOfList).end();
    v.bytes.append(marks);
    R cells;
    // The binary payload holds a short-string header, a 4-byte record count of 2, then two
    // TProbeCell records. HugeCountsAndLengthsAreRefusedBeforeAllocating builds the same layout
    // with a count of 2000000000.
    cells.shortString("Ver 1,0").le(2, 4);
    cells.header("TProbeCell", "Cella1").name("Width").int16(300);
    // DIMW stores the same exponent and significand as the Single record.
    cells.name("DIMW").extended("4004", "8555550000000000");
    cells.name("text.Strings").tag(R::List).string("uno").tag(R::EndOfList).end();
    // The second cell has an empty object name and only Width 0.
    cells.header("TProbeCell", "").name("Width").int8(0).end();
    R withCells = countAndFlag(probe("Cells"));
    withCells.name("Cells").binary(cells).end();
    v.bytes.append(withCells);
    return v;
}

GoldenVector controlProperties() {
    // control is true, so the golden test reads these records into ProbeControl instead of
    // ProbeComponent.
    GoldenVector v{"control_properties", {}, true, true};
    R full;
    full.header("TProbeControl", "Control1");
    full.name("Left").int8(10).name("Top").int16(200).name("Width").int16(300).name("Height").int8(40);
    full.name("Cursor").ident("crHandPoint").name("Hint").string("Suggerimento");
    full.name("HelpType").ident("htKeyword").name("HelpKeyword").string("aiuto").name("HelpContext").int8(12);
    full.name("IsControl").tag(R::True).end();
    v.bytes.append(full);
    R bare;
    bare.header("TProbeControl", "");
    // bare writes Left, Top, Width and Height, all as Int8 0.
    bare.name("Left").int8(0).name("Top").int8(0).name("Width").int8(0).name("Height").int8(0).end();
    v.bytes.append(bare);
    return v;
}

GoldenVector recordStructures() {
    GoldenVector v{"record_structures", {}, false, false};
    // A prefix (flags: child position follows) and a child record.
    R withChild;
    // Built from raw parts rather than header: the flag byte and the Int8 after it come between
    // the signature and the class and object names.
    withChild.text("TPF0").raw({0xF2}).int8(3).shortString("TProbe").shortString("Parent");
    // This EndOfList closes Parent's properties. The child record follows, and the EndOfList after
    // it closes Parent's children.
    withChild.name("Count").int8(0).name("Flag").tag(R::False).tag(R::EndOfList);
    withChild.shortString("TProbeCell").shortString("Child1").name("Width").int8(1).end();
    withChild.tag(R::EndOfList);
    v.bytes.append(withChild);
    // Tags the writer never produces, as any class might hold them.
    R tags;
    tags.header("TOther", "Tags");
    // The Single is given as four raw bytes, the Currency as eight, and the Date as a hex byte
    // string.
    tags.name("S").tag(R::Single).le(0x42055555, 4);
    tags.name("C").tag(R::Currency).le(12345678, 8);
    tags.name("D").tag(R::Date).hex("00000000D0D5E140");  // 36526.5, little-endian
    tags.name("W").wideString(u"w\u00E8");
    tags.name("I").int64(-2);
    tags.name("N").tag(R::Nil);
    tags.name("Z").tag(R::EndOfList);
    tags.name("Coll").tag(R::Collection);
    // The collection holds an Int8 0 and a list with A = 1, then an empty list, and EndOfList
    // closes it.
    tags.int8(0).tag(R::List).name("A").int8(1).tag(R::EndOfList);
    tags.tag(R::List).tag(R::EndOfList);
    tags.tag(R::EndOfList);
    // A list inside a list, holding Int8 1.
    tags.name("Nested").tag(R::List).tag(R::List).int8(1).tag(R::EndOfList).tag(R::EndOfList);
    R payload;
    // The payload holds a count of 1 and one TProbeCell record, then two stray bytes after that
    // record.
    payload.shortString("Ver 1,0").le(1, 4).header("TProbeCell", "Inner").name("Width").int8(2).end();
    payload.raw({0xAA, 0xBB});
    tags.name("Blob").binary(payload);
    tags.end();
    v.bytes.append(tags);
    return v;
}

} // namespace

std::vector<GoldenVector> goldenVectors() {
    // Every builder runs on each call, so each test gets freshly built vectors.
    return {integerWidths(),       namedConstants(),   extendedFloats(),    extendedReaderOnly(),
            strings(),             stringsReaderOnly(), enumerationsAndSets(), nestedObjects(),
            extraProperties(),     controlProperties(), recordStructures()};
}

} // namespace kvx::pageframework::testing
