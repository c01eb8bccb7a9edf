#pragma once
// The rates audit written out: a table for the terminal and a bar chart as SVG.

#include <string>

#include "app/rates_audit.h"

namespace app {

std::string ratesAuditTable(const AuditResult& result);
// Published against observed share of each rarity.
std::string ratesAuditChart(const AuditResult& result);

}  // namespace app
