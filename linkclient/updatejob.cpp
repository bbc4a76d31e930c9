#include "linkclient/updatejob.h"

#include "linkclient/outcomecode.h"

#include "link/softwareversion.h"

int UpdateResult::exitCode(const UpdateJob &job) const
{
    if (failure)
        return failure->exitCode;
    return job.waitSeconds && !after ? int(ExitCommittedUnchecked) : int(ExitDone);
}

QString versionsText(const StoredSettingsReply &reply)
{
    return QStringLiteral("software %1, factory-reset tool %2")
        .arg(Peer::versionText(reply.software), Peer::carriesFactoryResetToolVersion(reply.software)
                                                    ? Peer::versionText(reply.factoryResetTool)
                                                    : QStringLiteral("not reported"));
}
