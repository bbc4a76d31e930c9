// The git repository of a configuration history, written through libgit2:
// an ordinary repository with a work tree, whose work tree, index and HEAD
// agree after every commit, so that git itself reads it as any other.
#pragma once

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
    // empty. Nothing, with *error, for a folder that holds anything else, a
    // bare repository, or one in the middle of a merge or rebase.
    static std::unique_ptr<HistoryRepository> open(const QString &folder, QString *error);
    ~HistoryRepository();
    HistoryRepository(const HistoryRepository &) = delete;
    HistoryRepository &operator=(const HistoryRepository &) = delete;

    // Where a file that belongs to the repository and not to its history
    // goes: inside the git folder, never in the work tree.
    QString gitFolderPath(const QString &name) const;

    // The first path whose work-tree or index state differs from HEAD, an
    // untracked file included: a change of a person's that a commit would
    // take or overwrite. Nothing when the work tree is clean; *error set
    // when the state could not be read.
    std::optional<QString> firstChangedPath(QString *error) const;

    // The files at the top of HEAD's tree, by name; none before the first
    // commit. Nothing when they could not be read.
    std::optional<QMap<QString, QByteArray>> committedFiles(QString *error) const;

    // Writes each of `written` into the work tree, removes `removed`, and
    // commits the result on HEAD; false with *error when a step failed.
    bool commit(const QMap<QString, QByteArray> &written, const QStringList &removed,
                const HistoryAuthor &author, const QString &message, QString *error);

private:
    explicit HistoryRepository(git_repository *repository, const QString &workTree);

    bool stage(const QMap<QString, QByteArray> &written, const QStringList &removed,
               QString *error);

    git_repository *repository;
    QString workTree;
};
