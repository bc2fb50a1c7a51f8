#pragma once

#include "pageframework/PersistentComponent.h"

#include <cstdint>
#include <string>

namespace kvx::pageframework {

enum class HelpType : std::uint8_t { Keyword, Context };

// A windowless page element as the object stream sees it: after `Name` and
// `Tag`, its bounds in screen pixels (`Left`, `Top`, `Width`, `Height`), its
// `Cursor` and the hint and help properties. Its typed extra property
// "IsControl" is written only for a top-level design surface, which never
// happens in this system; readers accept it.
class PersistentControl : public PersistentComponent {
public:
    std::int32_t left() const { return m_left; }
    std::int32_t top() const { return m_top; }
    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    void setBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
    std::int16_t cursor() const { return m_cursor; }
    void setCursor(std::int16_t cursor) { m_cursor = cursor; }
    const std::string& hint() const { return m_hint; }
    void setHint(std::string hint) { m_hint = std::move(hint); }
    HelpType helpType() const { return m_helpType; }
    void setHelpType(HelpType type) { m_helpType = type; }
    const std::string& helpKeyword() const { return m_helpKeyword; }
    void setHelpKeyword(std::string keyword) { m_helpKeyword = std::move(keyword); }
    std::int32_t helpContext() const { return m_helpContext; }
    void setHelpContext(std::int32_t context) { m_helpContext = context; }
    bool isControl() const { return m_isControl; }
    void setIsControl(bool isControl) { m_isControl = isControl; }

    void DefineExtraProperties(ExtraPropertyFiler& filer) const override;

    static const ClassDescription& description();

protected:
    PersistentControl() = default;
    PersistentControl(const PersistentControl&) = default;
    PersistentControl& operator=(const PersistentControl&) = default;

private:
    void readIsControl(ObjectStreamReader& in);
    void writeIsControl(ObjectStreamWriter& out) const;

    std::int32_t m_left = 0;
    std::int32_t m_top = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int16_t m_cursor = 0;
    std::string m_hint;
    HelpType m_helpType = HelpType::Context;
    std::string m_helpKeyword;
    std::int32_t m_helpContext = 0;
    bool m_isControl = false;
};

} // namespace kvx::pageframework
