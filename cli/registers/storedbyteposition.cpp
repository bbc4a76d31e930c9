#include "registers/storedbyteposition.h"

#include "linkclient/commandlinkclient.h"
#include "linkclient/settingsexchange.h"

#include "link/convertersettings.h"

Result<BytePosition> askStoredBytePosition(const QHostAddress &converter, int timeoutMs)
{
    CommandLinkClient link;
    QString reason;
    if (!link.bind(&reason))
        return Failure{ExitNoAnswer, reason};
    const std::optional<QByteArray> stored = requestStoredSettings(link, converter, timeoutMs);
    if (!stored)
        return Failure{ExitNoAnswer, noAnswerAt(converter, timeoutMs)};
    const FormSettings settings = decodeStoredSettings(*stored).settings;
    return bytePositionFor(settings.lowWordFirst, settings.lowByteFirst);
}
