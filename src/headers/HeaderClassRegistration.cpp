/*
 * Registers the TIntestazione and TCella factories under their streamed names for as long as this
 * object lives.
 */
#include "headers/HeaderClassRegistration.h"

#include "headers/TIntestazione.h"

namespace kvx::headers {

HeaderClassRegistration::HeaderClassRegistration()
    : m_grid("TIntestazione", &TIntestazione::create), m_cell("TCella", &TCella::create) {}

} // namespace kvx::headers
