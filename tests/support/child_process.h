#pragma once
// A child process of a test, started with posix_spawn. Tests that also run under
// ThreadSanitizer start their children with it: the sanitizer's runtime aborts in its clone
// interceptor when QProcess starts a child from a process that has threads.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// Starts the program `arguments[0]` (found on the PATH when the name has no slash) with the
// rest of `arguments`, the file actions applied in the child; its process id, or -1 when it
// could not be started.
inline pid_t spawnChild(const QStringList& arguments, const posix_spawn_file_actions_t* actions) {
    std::vector<QByteArray> texts;
    for (const QString& a : arguments)
        texts.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& t : texts)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        fecha(saida_);
        fecha(erros_);
    }

    // Starts the program with its arguments; false when it could not be started.
    bool start(const QString& programa, const QStringList& argumentos) {
        int saida[2], erros[2];
        if (::pipe(saida) != 0)
            return false;
        if (::pipe(erros) != 0) {
            ::close(saida[0]);
            ::close(saida[1]);
            return false;
        }
        posix_spawn_file_actions_t acoes;
        posix_spawn_file_actions_init(&acoes);
        posix_spawn_file_actions_adddup2(&acoes, saida[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&acoes, erros[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&acoes, saida[0]);
        posix_spawn_file_actions_addclose(&acoes, erros[0]);
        pid_ = spawnChild(QStringList{programa} + argumentos, &acoes);
        posix_spawn_file_actions_destroy(&acoes);
        ::close(saida[1]);
        ::close(erros[1]);
        saida_ = saida[0];
        erros_ = erros[0];
        return pid_ > 0;
    }

    // Reads the child's output until it ends; false when it has not ended within `ms`.
    bool waitForFinished(int ms) {
        const QDeadlineTimer prazo(ms);
        while (saida_ >= 0 || erros_ >= 0) {
            pollfd fds[2] = {{saida_, POLLIN, 0}, {erros_, POLLIN, 0}};
            const int restante = int(prazo.remainingTime());
            if (restante == 0)
                return false;
            if (::poll(fds, 2, restante) < 0 && errno != EINTR)
                return false;
            le(fds[0], saida_, stdout_);
            le(fds[1], erros_, stderr_);
        }
        int estado = 0;
        if (::waitpid(pid_, &estado, 0) != pid_)
            return false;
        pid_ = -1;
        exitCode_ = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
        return true;
    }

    int exitCode() const { return exitCode_; }
    const QByteArray& standardOutput() const { return stdout_; }
    const QByteArray& standardError() const { return stderr_; }

private:
    static void fecha(int& fd) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    static void le(const pollfd& estado, int& fd, QByteArray& destino) {
        if (fd < 0 || !(estado.revents & (POLLIN | POLLHUP | POLLERR)))
            return;
        char bloco[4096];
        const ssize_t n = ::read(fd, bloco, sizeof bloco);
        if (n > 0)
            destino.append(bloco, n);
        else if (n == 0 || errno != EINTR)
            fecha(fd);
    }

    pid_t pid_ = -1;
    int saida_ = -1;
    int erros_ = -1;
    int exitCode_ = -1;
    QByteArray stdout_;
    QByteArray stderr_;
};
