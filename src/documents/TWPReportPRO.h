#pragma once

#include "pageframework/TMetaobj.h"

namespace kvx::documents {

// The main element of a spreadsheet report page: it reserves the page kind
// and holds no data, draws nothing and stores nothing beyond what every
// element stores; the page record carries no data for it.
class TWPReportPRO : public pageframework::TMetaobj {
public:
    TWPReportPRO() = default;
};

} // namespace kvx::documents
