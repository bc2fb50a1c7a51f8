/*
 * Registers the streamed classes "TWPReport" and "Tdefcanale" with their factory functions by
 * name.
 */
#include "reports/ReportClassRegistration.h"

#include "reports/TWPReport.h"

namespace kvx::reports {

ReportClassRegistration::ReportClassRegistration()
    : m_report("TWPReport", &TWPReport::create), m_channel("Tdefcanale", &Tdefcanale::create) {}

} // namespace kvx::reports
