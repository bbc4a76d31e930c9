// The steps of an update on the command link: the versions where needed, the
// file in acknowledged chunks, Finish, retries and the wait for the restarted
// Converter. Only a file that still holds exactly the bytes that were sent is
// committed, and Finish goes out only when the Converter acknowledged every
// step in lock-step. A failure before Finish is retried from
// FileTransferStart, which makes the Converter drop what it received; once
// Finish has gone out nothing is ever retried. Each call opens the file
// itself, so that updates of many Converters may run at once.
#pragma once

#include "linkclient/commandlink.h"
#include "linkclient/updatejob.h"
#include "linkclient/updateobserver.h"

UpdateResult updateConverter(CommandLink &link, const UpdateJob &job, UpdateObserver &observer);
