/*
 * Implements BuffersRecepcao: every store bumps versao_ under mutex_ and then notifies alterado_
 * once the lock is released.
 */
#include "reception_buffers.h"

QString BuffersRecepcao::Texto(Buffer b) const {
    std::lock_guard lock(mutex_);
    return textos_[b];
}

void BuffersRecepcao::Define(Buffer b, const QString& texto) {
    {
        std::lock_guard lock(mutex_);
        textos_[b] = texto;
        // Notification happens after the lock scope ends, so woken waiters do not block at once on
        // the mutex.
        ++versao_;
    }
    alterado_.notify_all();
}

void BuffersRecepcao::Acrescenta(Buffer b, const QString& texto) {
    {
        std::lock_guard lock(mutex_);
        QString& t = textos_[b];
        t += texto;
        // Example: 4000 stored characters plus 200 appended give 4200, and the oldest 104 are
        // dropped.
        if (t.size() > TamanhoMaximoAcumulado)
            t.remove(0, t.size() - TamanhoMaximoAcumulado);
        ++versao_;
    }
    alterado_.notify_all();
}

QString BuffersRecepcao::Retira(Buffer b) {
    std::lock_guard lock(mutex_);
    QString texto;
    // Taking a text does not change versao_, so waiters are not woken by a Retira.
    texto.swap(textos_[b]);
    return texto;
}

quint64 BuffersRecepcao::Versao() const {
    std::lock_guard lock(mutex_);
    return versao_;
}

quint64 BuffersRecepcao::AguardaAlteracao(quint64 versao, Relogio::time_point limite) const {
    std::unique_lock lock(mutex_);
    // The predicate absorbs spurious wakeups; at the deadline the unchanged version is returned.
    alterado_.wait_until(lock, limite, [&] { return versao_ != versao; });
    return versao_;
}

void BuffersRecepcao::Acorda() {
    {
        std::lock_guard lock(mutex_);
        ++versao_;
    }
    alterado_.notify_all();
}
