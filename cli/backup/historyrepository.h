// The git repository of a configuration history, written through libgit2:
// an ordinary repository with a work tree, whose work tree, index and HEAD
// agree after every commit, so that git itself reads it as any other.
#pragma once

#include "linkclient/failure.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct git_repository;

// Who a commit is by: "NAME <EMAIL>".
struct HistoryAuthor {
    QString name;
    QString email;

    // Nothing when `text` is not "NAME <EMAIL>" with a name and no angle
    // bracket or line break beyond the pair.
    static std::optional<HistoryAuthor> fromText(const QString &text);
};

class HistoryRepository
{
public:
    // The repository in `folder`, made there when the folder is missing or
    // empty. Refused for a folder that holds anything else, a bare
    // repository, or one in the middle of a merge or rebase.
    static Result<std::unique_ptr<HistoryRepository>> open(const QString &folder);
    ~HistoryRepository();
    HistoryRepository(const HistoryRepository &) = delete;
    HistoryRepository &operator=(const HistoryRepository &) = delete;

    // Where a file that belongs to the repository and not to its history
    // goes: inside the git folder, never in the work tree.
    QString gitFolderPath(const QString &name) const;

    // The first path whose work-tree or index state differs from HEAD, an
    // untracked file included: a change of a person's that a commit would
    // take or overwrite. Nothing when the work tree is clean; refused when
    // the state could not be read.
    Result<std::optional<QString>> firstChangedPath() const;

    // The files at the top of HEAD's tree, by name; none before the first
    // commit. Refused when they could not be read.
    Result<QMap<QString, QByteArray>> committedFiles() const;

    // Writes each of `written` into the work tree, removes `removed`, and
    // commits the result on HEAD; refused when a step failed.
    Result<void> commit(const QMap<QString, QByteArray> &written, const QStringList &removed,
                        const HistoryAuthor &author, const QString &message);

private:
    explicit HistoryRepository(git_repository *repository, const QString &workTree);

    Result<void> stage(const QMap<QString, QByteArray> &written, const QStringList &removed);

    git_repository *repository;
    QString workTree;
};
