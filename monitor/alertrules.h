// The Prometheus alerting rules for the monitor's metrics, as a rules file
// that Prometheus loads (rule_files): a Converter down, failing reads, a
// changed order, a drifted configuration, software versions that differ
// across the plant and identities that cannot be read.
#pragma once

#include <QByteArray>

// The rules file, YAML.
QByteArray monitorAlertRules();
