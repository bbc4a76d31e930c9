/*
 * Opens or creates a git repository, reads the files at HEAD and adds commits through libgit2.
 * Outside code gets an instance from open, and that instance holds the repository handle and one
 * count of the library's initialisation until it is destroyed. A commit first looks up HEAD for
 * its parent, lets stage bring work tree and index to the wanted state, then builds a tree from
 * the index and moves HEAD to the new commit. Objects that libgit2 hands out along the way sit in
 * Owned pointers, so an early return frees them.
 */
#include "backup/historyrepository.h"

#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <git2.h>

namespace {

// The free function is part of the type, so an Owned pointer stores no deleter and an alias such
// as Tree cannot be paired with another object's function. unique_ptr does not call it for a null
// pointer.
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

// Why libgit2 did not do `what`, in its own words: a refusal of the run.
Failure gitFailure(const char *what)
{
    // libgit2 keeps just the latest error of a thread, so this must run right after the failing
    // call, before another call can replace the text. The message is copied into the Failure.
    const git_error *last = git_error_last();
    return {ExitRefused, QStringLiteral("%1: %2").arg(QLatin1String(what),
                                                      last ? QString::fromUtf8(last->message)
                                                           : QStringLiteral("failed"))};
}

bool isEmptyFolder(const QString &folder)
{
    // Hidden and system entries count as content: a folder that holds a single dot file is not
    // empty, and no repository is started in it.
    return QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System
                                | QDir::NoDotAndDotDot);
}

// The repository at `folder` itself, never one of a folder above it.
Result<git_repository *> openOrInit(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    git_repository *repository = nullptr;
    // Without NO_SEARCH, a history folder inside someone's checkout would open that outer
    // repository, and the backup would be committed there.
    const int opened = git_repository_open_ext(&repository, path.constData(),
                                               GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr);
    if (opened == 0)
        return repository;
    // Only "not found" leads on to making a repository. Any other error is reported, so that init
    // does not run over a repository that exists but cannot be opened.
    if (opened != GIT_ENOTFOUND)
        return gitFailure("cannot open the repository");
    if (QFileInfo::exists(folder) && !isEmptyFolder(folder))
        return Failure{ExitRefused,
                       QStringLiteral("%1 is neither a git repository nor an empty folder; a "
                                      "history starts in a new or empty one")
                           .arg(folder)};
    // The 0 asks for a repository with a work tree, not a bare one. As with an opened repository,
    // the caller owns the handle.
    if (git_repository_init(&repository, path.constData(), 0) < 0)
        return gitFailure("cannot make the repository");
    return repository;
}

// The commit HEAD points at, or nothing before the first commit.
Result<std::optional<Commit>> headCommit(git_repository *repository)
{
    git_reference *head = nullptr;
    const int found = git_repository_head(&head, repository);
    // In a new repository HEAD names a branch that has no commit yet. That is a normal state here:
    // committedFiles then returns an empty map and commit writes a commit without a parent.
    if (found == GIT_EUNBORNBRANCH || found == GIT_ENOTFOUND)
        return std::optional<Commit>();
    if (found < 0)
        return gitFailure("cannot read HEAD");
    // Peeling allocates a commit object of its own, so the reference has to be freed separately
    // from the commit that is returned.
    const Reference owned(head);
    git_object *commit = nullptr;
    if (git_reference_peel(&commit, head, GIT_OBJECT_COMMIT) < 0)
        return gitFailure("cannot read HEAD");
    return std::optional(Commit(reinterpret_cast<git_commit *>(commit)));
}

} // namespace

// The name must end in a character that is neither blank nor a bracket, so "<ops>" alone does not
// match. "Ops Team <ops>" gives the name "Ops Team" and the email "ops".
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

Result<std::unique_ptr<HistoryRepository>> HistoryRepository::open(const QString &folder)
{
    // libgit2 counts its initialisations, and each needs one shutdown. While no instance exists
    // the failure path below does that by hand; later the destructor does.
    git_libgit2_init();
    const Result<git_repository *> repository = openOrInit(folder);
    if (!repository) {
        git_libgit2_shutdown();
        return repository.failure();
    }
    // From here the instance owns the handle, so the two refusals below release it and lower the
    // count simply by returning.
    std::unique_ptr<HistoryRepository> history(
        new HistoryRepository(*repository, QDir(folder).absolutePath()));
    if (git_repository_is_bare(*repository))
        return Failure{
            ExitRefused,
            QStringLiteral("%1 is a bare repository; a history needs a work tree").arg(folder)};
    if (git_repository_state(*repository) != GIT_REPOSITORY_STATE_NONE)
        return Failure{ExitRefused,
                       QStringLiteral("%1 is in the middle of a merge, rebase or other git "
                                      "operation")
                           .arg(folder)};
    return history;
}

HistoryRepository::~HistoryRepository()
{
    // The handle goes first, because freeing it still needs the library that shutdown may tear
    // down.
    git_repository_free(repository);
    git_libgit2_shutdown();
}

// git's status does not look into the git folder, so a file kept at this path does not show up in
// firstChangedPath.
QString HistoryRepository::gitFolderPath(const QString &name) const
{
    return QDir(QFile::decodeName(git_repository_path(repository))).filePath(name);
}

Result<std::optional<QString>> HistoryRepository::firstChangedPath() const
{
    git_status_options options;
    git_status_options_init(&options, GIT_STATUS_OPTIONS_VERSION);
    options.show = GIT_STATUS_SHOW_INDEX_AND_WORKDIR;
    // Recursing names the file inside an untracked folder instead of the folder itself,
    // "notes/a.txt" rather than "notes/". Ignored files are not asked for and so do not count as a
    // change.
    options.flags = GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_RECURSE_UNTRACKED_DIRS;
    git_status_list *list = nullptr;
    if (git_status_list_new(&list, repository, &options) < 0)
        return gitFailure("cannot read the status");
    const StatusList owned(list);
    if (git_status_list_entrycount(list) == 0)
        return std::optional<QString>();
    // An entry can hold a delta for each of the two comparisons. A file that was staged and not
    // touched since has no work-tree delta, and its path then comes from the comparison of HEAD
    // with the index.
    const git_status_entry *entry = git_status_byindex(list, 0);
    const git_diff_delta *delta =
        entry->index_to_workdir ? entry->index_to_workdir : entry->head_to_index;
    return std::optional(QFile::decodeName(delta->new_file.path));
}

Result<QMap<QString, QByteArray>> HistoryRepository::committedFiles() const
{
    const Result<std::optional<Commit>> head = headCommit(repository);
    if (!head)
        return head.failure();
    QMap<QString, QByteArray> files;
    if (!*head)
        return files;
    git_tree *tree = nullptr;
    if (git_commit_tree(&tree, (*head)->get()) < 0)
        return gitFailure("cannot read HEAD's tree");
    const Tree ownedTree(tree);
    for (size_t i = 0; i < git_tree_entrycount(tree); ++i) {
        const git_tree_entry *entry = git_tree_entry_byindex(tree, i);
        // A subfolder is a tree entry, not a blob, and is passed over, so its files do not appear
        // in the map.
        if (git_tree_entry_type(entry) != GIT_OBJECT_BLOB)
            continue;
        git_blob *blob = nullptr;
        if (git_blob_lookup(&blob, repository, git_tree_entry_id(entry)) < 0)
            return gitFailure("cannot read a file of HEAD");
        const Blob owned(blob);
        // The bytes are copied into the QByteArray here, since the blob's buffer is gone once
        // `owned` is destroyed at the end of this turn.
        files.insert(QFile::decodeName(git_tree_entry_name(entry)),
                     QByteArray(static_cast<const char *>(git_blob_rawcontent(blob)),
                                qsizetype(git_blob_rawsize(blob))));
    }
    return files;
}

// Brings work tree and index to the state to be committed. The names are relative to the work
// tree. Removals come after the writes, so a name given in both would end up removed.
Result<void> HistoryRepository::stage(const QMap<QString, QByteArray> &written,
                                      const QStringList &removed)
{
    git_index *index = nullptr;
    if (git_repository_index(&index, repository) < 0)
        return gitFailure("cannot read the index");
    const Index owned(index);
    for (auto file = written.cbegin(); file != written.cend(); ++file) {
        if (Result<void> saved = writeWholeFile(QDir(workTree).filePath(file.key()), file.value());
            !saved)
            return saved;
        // libgit2 reads the file back from the work tree to make its blob, so the file has to be
        // written before this call.
        if (git_index_add_bypath(index, QFile::encodeName(file.key()).constData()) < 0)
            return gitFailure("cannot add a file to the index");
    }
    for (const QString &name : removed) {
        QFile::remove(QDir(workTree).filePath(name));
        // Deleting the file leaves its index entry in place. Without this call the next tree would
        // still contain the file.
        if (git_index_remove_bypath(index, QFile::encodeName(name).constData()) < 0)
            return gitFailure("cannot remove a file from the index");
    }
    // Until now the changes are in memory only. If the index were not saved, git would show the
    // new commit's files as differing from it.
    if (git_index_write(index) < 0)
        return gitFailure("cannot write the index");
    return {};
}

Result<void> HistoryRepository::commit(const QMap<QString, QByteArray> &written,
                                       const QStringList &removed, const HistoryAuthor &author,
                                       const QString &message)
{
    // HEAD is read before stage touches anything, so a HEAD that cannot be read refuses the run
    // with work tree and index as they were.
    const Result<std::optional<Commit>> parent = headCommit(repository);
    if (!parent)
        return parent.failure();
    if (Result<void> staged = stage(written, removed); !staged)
        return staged;
    git_index *index = nullptr;
    git_oid treeId;
    if (git_repository_index(&index, repository) < 0)
        return gitFailure("cannot read the index");
    const Index ownedIndex(index);
    // Turns the index that stage has just updated into tree objects. It covers every entry of the
    // index, so files not named in this commit are carried over unchanged.
    if (git_index_write_tree(&treeId, index) < 0)
        return gitFailure("cannot write the tree");
    git_tree *tree = nullptr;
    if (git_tree_lookup(&tree, repository, &treeId) < 0)
        return gitFailure("cannot read the tree");
    const Tree ownedTree(tree);
    git_signature *signature = nullptr;
    if (git_signature_now(&signature, author.name.toUtf8().constData(),
                          author.email.toUtf8().constData())
        < 0)
        return gitFailure("cannot sign the commit");
    const Signature ownedSignature(signature);
    // Before the first commit the array holds a null that is not read, because the parent count
    // passed below is then 0.
    const git_commit *parents[] = {*parent ? (*parent)->get() : nullptr};
    git_oid commitId;
    // Naming "HEAD" makes libgit2 move the current branch to the new commit. It refuses when the
    // first parent is no longer the tip of that branch, so a commit made meanwhile is not dropped.
    if (git_commit_create(&commitId, repository, "HEAD", signature, signature, "UTF-8",
                          message.toUtf8().constData(), tree, *parent ? 1 : 0, parents)
        < 0)
        return gitFailure("cannot commit");
    return {};
}
