#pragma once

#include "pageframework/ClassRegistry.h"

namespace kvx::reports {

// Registers the report's streamed classes, "TWPReport" and "Tdefcanale",
// with the object stream's class registry for as long as it lives: one is
// made when the program starts.
class ReportClassRegistration {
public:
    ReportClassRegistration();

private:
    pageframework::ScopedClassRegistration m_report;
    pageframework::ScopedClassRegistration m_channel;
};

} // namespace kvx::reports
