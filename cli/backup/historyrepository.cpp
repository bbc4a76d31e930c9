#include "backup/historyrepository.h"

#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <git2.h>

namespace {

template <auto Free> struct Freer {
    template <typename T> void operator()(T *object) const { Free(object); }
};
template <typename T, auto Free> using Owned = std::unique_ptr<T, Freer<Free>>;

using Index = Owned<git_index, git_index_free>;
using Reference = Owned<git_reference, git_reference_free>;
using Commit = Owned<git_commit, git_commit_free>;
using Tree = Owned<git_tree, git_tree_free>;
using Blob = Owned<git_blob, git_blob_free>;
using Signature = Owned<git_signature, git_signature_free>;
using StatusList = Owned<git_status_list, git_status_list_free>;

// True when libgit2 did `what`; else false, with its reason in *error.
bool done(int result, const char *what, QString *error)
{
    if (result >= 0)
        return true;
    const git_error *last = git_error_last();
    *error =
        QStringLiteral("%1: %2").arg(QLatin1String(what), last ? QString::fromUtf8(last->message)
                                                               : QStringLiteral("failed"));
    return false;
}

bool isEmptyFolder(const QString &folder)
{
    return QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System
                                | QDir::NoDotAndDotDot);
}

// The repository at `folder` itself, never one of a folder above it.
git_repository *openOrInit(const QString &folder, QString *error)
{
    const QByteArray path = QFile::encodeName(folder);
    git_repository *repository = nullptr;
    const int opened = git_repository_open_ext(&repository, path.constData(),
                                               GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr);
    if (opened == 0)
        return repository;
    if (opened != GIT_ENOTFOUND) {
        done(opened, "cannot open the repository", error);
        return nullptr;
    }
    if (QFileInfo::exists(folder) && !isEmptyFolder(folder)) {
        *error = QStringLiteral("%1 is neither a git repository nor an empty folder; a history "
                                "starts in a new or empty one")
                     .arg(folder);
        return nullptr;
    }
    if (!done(git_repository_init(&repository, path.constData(), 0), "cannot make the repository",
              error))
        return nullptr;
    return repository;
}

// The commit HEAD points at, or nothing before the first commit (or with
// *error set when HEAD cannot be read).
std::optional<Commit> headCommit(git_repository *repository, QString *error)
{
    git_reference *head = nullptr;
    const int found = git_repository_head(&head, repository);
    if (found == GIT_EUNBORNBRANCH || found == GIT_ENOTFOUND)
        return std::nullopt;
    if (!done(found, "cannot read HEAD", error))
        return std::nullopt;
    const Reference owned(head);
    git_object *commit = nullptr;
    if (!done(git_reference_peel(&commit, head, GIT_OBJECT_COMMIT), "cannot read HEAD", error))
        return std::nullopt;
    return Commit(reinterpret_cast<git_commit *>(commit));
}

} // namespace

std::optional<HistoryAuthor> HistoryAuthor::fromText(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^([^<>\\n]*[^<>\\s])\\s*<([^<>\\n]*)>$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return HistoryAuthor{match.captured(1).trimmed(), match.captured(2).trimmed()};
}

HistoryRepository::HistoryRepository(git_repository *repository, const QString &workTree)
    : repository(repository), workTree(workTree)
{}

std::unique_ptr<HistoryRepository> HistoryRepository::open(const QString &folder, QString *error)
{
    git_libgit2_init();
    git_repository *repository = openOrInit(folder, error);
    if (!repository) {
        git_libgit2_shutdown();
        return nullptr;
    }
    std::unique_ptr<HistoryRepository> history(
        new HistoryRepository(repository, QDir(folder).absolutePath()));
    if (git_repository_is_bare(repository)) {
        *error = QStringLiteral("%1 is a bare repository; a history needs a work tree").arg(folder);
        return nullptr;
    }
    if (git_repository_state(repository) != GIT_REPOSITORY_STATE_NONE) {
        *error = QStringLiteral("%1 is in the middle of a merge, rebase or other git operation")
                     .arg(folder);
        return nullptr;
    }
    return history;
}

HistoryRepository::~HistoryRepository()
{
    git_repository_free(repository);
    git_libgit2_shutdown();
}

QString HistoryRepository::gitFolderPath(const QString &name) const
{
    return QDir(QFile::decodeName(git_repository_path(repository))).filePath(name);
}

std::optional<QString> HistoryRepository::firstChangedPath(QString *error) const
{
    git_status_options options;
    git_status_options_init(&options, GIT_STATUS_OPTIONS_VERSION);
    options.show = GIT_STATUS_SHOW_INDEX_AND_WORKDIR;
    options.flags = GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_RECURSE_UNTRACKED_DIRS;
    git_status_list *list = nullptr;
    if (!done(git_status_list_new(&list, repository, &options), "cannot read the status", error))
        return std::nullopt;
    const StatusList owned(list);
    if (git_status_list_entrycount(list) == 0)
        return std::nullopt;
    const git_status_entry *entry = git_status_byindex(list, 0);
    const git_diff_delta *delta =
        entry->index_to_workdir ? entry->index_to_workdir : entry->head_to_index;
    return QFile::decodeName(delta->new_file.path);
}

std::optional<QMap<QString, QByteArray>> HistoryRepository::committedFiles(QString *error) const
{
    error->clear();
    const std::optional<Commit> head = headCommit(repository, error);
    if (!head)
        return error->isEmpty() ? std::optional(QMap<QString, QByteArray>()) : std::nullopt;
    git_tree *tree = nullptr;
    if (!done(git_commit_tree(&tree, head->get()), "cannot read HEAD's tree", error))
        return std::nullopt;
    const Tree ownedTree(tree);
    QMap<QString, QByteArray> files;
    for (size_t i = 0; i < git_tree_entrycount(tree); ++i) {
        const git_tree_entry *entry = git_tree_entry_byindex(tree, i);
        if (git_tree_entry_type(entry) != GIT_OBJECT_BLOB)
            continue;
        git_blob *blob = nullptr;
        if (!done(git_blob_lookup(&blob, repository, git_tree_entry_id(entry)),
                  "cannot read a file of HEAD", error))
            return std::nullopt;
        const Blob owned(blob);
        files.insert(QFile::decodeName(git_tree_entry_name(entry)),
                     QByteArray(static_cast<const char *>(git_blob_rawcontent(blob)),
                                qsizetype(git_blob_rawsize(blob))));
    }
    return files;
}

bool HistoryRepository::stage(const QMap<QString, QByteArray> &written, const QStringList &removed,
                              QString *error)
{
    git_index *index = nullptr;
    if (!done(git_repository_index(&index, repository), "cannot read the index", error))
        return false;
    const Index owned(index);
    for (auto file = written.cbegin(); file != written.cend(); ++file) {
        if (!writeWholeFile(QDir(workTree).filePath(file.key()), file.value(), error))
            return false;
        if (!done(git_index_add_bypath(index, QFile::encodeName(file.key()).constData()),
                  "cannot add a file to the index", error))
            return false;
    }
    for (const QString &name : removed) {
        QFile::remove(QDir(workTree).filePath(name));
        if (!done(git_index_remove_bypath(index, QFile::encodeName(name).constData()),
                  "cannot remove a file from the index", error))
            return false;
    }
    return done(git_index_write(index), "cannot write the index", error);
}

bool HistoryRepository::commit(const QMap<QString, QByteArray> &written, const QStringList &removed,
                               const HistoryAuthor &author, const QString &message, QString *error)
{
    error->clear();
    const std::optional<Commit> parent = headCommit(repository, error);
    if (!error->isEmpty() || !stage(written, removed, error))
        return false;
    git_index *index = nullptr;
    git_oid treeId;
    if (!done(git_repository_index(&index, repository), "cannot read the index", error))
        return false;
    const Index ownedIndex(index);
    if (!done(git_index_write_tree(&treeId, index), "cannot write the tree", error))
        return false;
    git_tree *tree = nullptr;
    if (!done(git_tree_lookup(&tree, repository, &treeId), "cannot read the tree", error))
        return false;
    const Tree ownedTree(tree);
    git_signature *signature = nullptr;
    if (!done(git_signature_now(&signature, author.name.toUtf8().constData(),
                                author.email.toUtf8().constData()),
              "cannot sign the commit", error))
        return false;
    const Signature ownedSignature(signature);
    const git_commit *parents[] = {parent ? parent->get() : nullptr};
    git_oid commitId;
    return done(git_commit_create(&commitId, repository, "HEAD", signature, signature, "UTF-8",
                                  message.toUtf8().constData(), tree, parent ? 1 : 0, parents),
                "cannot commit", error);
}
