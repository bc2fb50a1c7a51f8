/*
 * Checks ClassDescription property lists, ClassRegistry lookup and the NamedConstants tables.
 * Property lists are flattened with the parent's properties first. Property names are matched
 * without regard to case, so a redeclared name replaces the inherited entry rather than adding a
 * second one. Registry entries resolve only while their ScopedClassRegistration exists.
 */
#include "ProbeComponent.h"

#include "pageframework/ClassDescription.h"
#include "pageframework/ClassRegistry.h"
#include "pageframework/NamedConstants.h"

#include <gtest/gtest.h>

namespace kvx::pageframework {
namespace {

std::vector<std::string> namesOf(const ClassDescription& description) {
    std::vector<std::string> names;
    for (const PropertyDescriptor& property : description.properties())
        names.push_back(property.name);
    return names;
}

// Base and Derived each keep their description in a function-local static built on first use, and
// classDescription returns it, so a Derived object reports Derived's description.
struct Base : Persistent {
    std::int32_t a = 0, b = 0;
    const ClassDescription& classDescription() const override { return description(); }
    static const ClassDescription& description() {
        static const ClassDescription d("Base", nullptr,
                                        {PropertyDescriptor::integer<&Base::a>("A"), PropertyDescriptor::integer<&Base::b>("B")});
        return d;
    }
};

// Its "a" names the same member as Base's "A", differs only in case, and adds a default of 3.
struct Derived : Base {
    std::int32_t c = 0;
    const ClassDescription& classDescription() const override { return description(); }
    static const ClassDescription& description() {
        static const ClassDescription d("Derived", &Base::description(),
                                        {PropertyDescriptor::integer<&Derived::c>("C"),
                                         PropertyDescriptor::integer<&Base::a>("a").withDefault(3)});
        return d;
    }
};

TEST(ClassDescription, InheritedPropertiesComeFirstAndARedeclarationKeepsItsPlace) {
    // The redeclared "a" takes the inherited A's first place with its own spelling, while
    // Derived's own C comes after both inherited properties.
    EXPECT_EQ(namesOf(Derived::description()), (std::vector<std::string>{"a", "B", "C"}));
    // Lookup by "A" finds the redeclared entry, since names match without regard to case.
    EXPECT_EQ(Derived::description().findProperty("A")->defaultValue, 3);
    // Base's own description is left without the default.
    EXPECT_EQ(Base::description().findProperty("a")->defaultValue, std::nullopt);
    EXPECT_EQ(Derived::description().findProperty("D"), nullptr);
    EXPECT_TRUE(Derived::description().derivesFrom(Base::description()));
    EXPECT_FALSE(Base::description().derivesFrom(Derived::description()));
}

TEST(ClassDescription, ControlPropertiesFollowTheComponentOnes) {
    EXPECT_EQ(namesOf(testing::ProbeControl::description()),
              (std::vector<std::string>{"Name", "Tag", "Left", "Top", "Width", "Height", "Cursor", "Hint", "HelpType",
                                        "HelpKeyword", "HelpContext"}));
}

TEST(ClassRegistry, FindsClassesByNameWithoutRegardToCaseWhileRegistered) {
    {
        // The registration lasts until the end of this block.
        const ScopedClassRegistration registration("TProbeCell", &testing::ProbeCell::create);
        // A lower-case name still finds the class.
        const ClassRegistry::Factory factory = ClassRegistry::instance().find("tprobecell");
        ASSERT_NE(factory, nullptr);
        EXPECT_EQ(factory()->classDescription().name(), "TProbeCell");
    }
    // Once the registration is destroyed the name no longer resolves.
    EXPECT_EQ(ClassRegistry::instance().find("TProbeCell"), nullptr);
}

TEST(NamedConstants, TheFirstNameOfAValueIsWrittenAndEveryNameIsRead) {
    const NamedConstants& cursors = NamedConstants::cursors();
    // -22 has more than one name: nameOf gives the first, crSizeAll, while valueOf accepts any of
    // them, here crSize in upper case.
    EXPECT_EQ(cursors.nameOf(-22), "crSizeAll");
    EXPECT_EQ(cursors.valueOf("CRSIZE"), -22);
    // A value with no name gives an empty string.
    EXPECT_EQ(cursors.nameOf(-5), "");
    // Colour values are held as signed 32-bit numbers, hence the cast.
    EXPECT_EQ(NamedConstants::colours().nameOf(static_cast<std::int32_t>(0xFF00000Fu)), "clBtnFace");
    EXPECT_EQ(NamedConstants::colours().valueOf("clNone"), 0x1FFFFFFF);
    EXPECT_EQ(NamedConstants::colours().entries().size(), 52u);
    EXPECT_EQ(NamedConstants::charsets().nameOf(238), "EASTEUROPE_CHARSET");
}

} // namespace
} // namespace kvx::pageframework
