// The window's side of the validation pass: reads the fields, lets the pass
// judge them, and marks every examined field, so the engineer sees all wrong
// fields at once. Colour alone tells nothing to a screen reader or to an
// engineer who cannot tell red from black, so a red field also says in its
// tool tip and accessible description which rules it breaks, in the words
// quorvelctl prints.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "validation/addressrules.h"
#include "validation/formpass.h"

#include <utility>

namespace {
const QString WrongFieldStyle = QStringLiteral("QLineEdit {color: red;}");
const QString RightFieldStyle = QStringLiteral("QLineEdit {color: black;}");

// The form's tool tip with the broken rules as its first paragraph, in the
// tool tips' own style, so that the field's own help still follows.
QString toolTipWithRules(const QString &formToolTip, const QString &heading,
                         const QStringList &rules)
{
    QString lines;
    for (const QString &rule : rules)
        lines += QStringLiteral("<br/>- ") + rule.toHtmlEscaped();
    const QString paragraph =
        QStringLiteral("<p><span style=\" font-size:11px; font-weight:600;\">%1</span>"
                       "<span style=\" font-size:11px;\">%2</span></p>")
            .arg(heading.toHtmlEscaped(), lines);
    const QString body = QStringLiteral("<body>");
    const qsizetype at = formToolTip.indexOf(body);
    return at < 0 ? paragraph + formToolTip
                  : QString(formToolTip).insert(at + body.size(), paragraph);
}
} // namespace

void MainWindow::markField(QLineEdit *field, const QStringList &rules)
{
    // Taken before the first pass changes it; nothing else sets these tips.
    const QString formToolTip = formToolTips.try_emplace(field, field->toolTip()).first->second;
    field->setStyleSheet(rules.isEmpty() ? RightFieldStyle : WrongFieldStyle);
    if (rules.isEmpty()) {
        field->setToolTip(formToolTip);
        field->setAccessibleDescription(QString());
        return;
    }
    const QString heading = tr("Not valid:");
    field->setToolTip(toolTipWithRules(formToolTip, heading, rules));
    field->setAccessibleDescription((QStringList{heading} + rules).join(QLatin1Char('\n')));
}

bool MainWindow::validateLineEditFields()
{
    // Fields whose typing validator relaxes its rule for a cursor at the end
    // are judged as finished, with the cursor at the start.
    ui->leSlaveId->setCursorPosition(0);
    ui->leProfinetStationName->setCursorPosition(0);
    if (ui->rbOneSensor->isChecked())
        ui->leRefIp_2->setCursorPosition(0);

    FormPassInput input = formPassInput(formSettings());
    // Before a configuration is shown neither sensor count is checked, which
    // the form's value, holding only "two sensors", cannot say.
    input.oneSensor = ui->rbOneSensor->isChecked();
    const QList<FieldFault> faults = formPassFaults(input);

    const std::pair<const QString &, QLineEdit *> examined[] = {
        {FormField::RefIp1, ui->leRefIp_1},
        {FormField::Lan1Ip, ui->leLan1IP},
        {FormField::Lan1Netmask, ui->leLan1Netmask},
        {FormField::Lan1Gateway, ui->leLan1Gateway},
        {FormField::RefIp2, ui->leRefIp_2},
        {FormField::Lan2Ip, ui->leLan2IP},
        {FormField::Lan2Netmask, ui->leLan2Netmask},
        {FormField::Lan2Gateway, ui->leLan2Gateway},
        {FormField::SlaveId, ui->leSlaveId},
        {FormField::StationName, ui->leProfinetStationName},
    };
    for (const auto &[name, field] : examined)
        markField(field, brokenRules(faults, name));
    return faults.isEmpty();
}

bool MainWindow::validateIPAddress(QString inIP) { return AddressRules::isHostAddress(inIP); }

bool MainWindow::validateNetmask(QString inNetmask)
{
    return AddressRules::isContiguousNetmask(inNetmask);
}

bool MainWindow::validateGateway(QString inIP, QString inNetmask, QString inGateway)
{
    return AddressRules::isGatewayInSubnet(inIP, inNetmask, inGateway);
}
