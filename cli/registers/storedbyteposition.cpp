#include "registers/storedbyteposition.h"

#include "linkclient/commandlinkclient.h"
#include "linkclient/settingsexchange.h"

#include "link/convertersettings.h"

std::optional<BytePosition> askStoredBytePosition(const QHostAddress &converter, int timeoutMs,
                                                  QString *error)
{
    CommandLinkClient link;
    if (!link.bind(error))
        return std::nullopt;
    const std::optional<QByteArray> stored = requestStoredSettings(link, converter, timeoutMs);
    if (!stored) {
        *error = noAnswerAt(converter, timeoutMs);
        return std::nullopt;
    }
    const FormSettings settings = decodeStoredSettings(*stored).settings;
    return bytePositionFor(settings.lowWordFirst, settings.lowByteFirst);
}
