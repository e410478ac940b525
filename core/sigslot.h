#pragma once
// Typed multicast callbacks between engine and game objects.
//
// An object that announces an event owns a signal and emits it; an object that
// wants to hear it derives from has_slots and connects one of its member
// functions. Neither side has to outlive the other: destroying a receiver
// removes its connections from every signal, destroying a signal makes every
// receiver forget it.
//
// The machinery exists once, over a pack of argument types (signal_n and
// friends); signal0 .. signal4 and the other arity names are aliases of it, so
// signal2<A, B> and signal_n<single_threaded, A, B> are the same type.
//
// Usage:
//   struct Listener : sigslot::has_slots<> { void onSize(const int& w, const int& h); };
//   sigslot::signal2<const int&, const int&> sizeChanged;
//   sizeChanged.connect(&listener, &Listener::onSize);
//   sizeChanged.emit(640, 480);

#include <algorithm>
#include <cstddef>
#include <set>
#include <type_traits>
#include <vector>

namespace sigslot {

// The one threading policy the engine uses: every signal is emitted on the main
// thread, so there is nothing to exclude. Operations still bracket their work
// with lock and unlock, which keeps a locking policy a drop-in replacement.
class single_threaded {
 public:
  virtual ~single_threaded() = default;
  virtual void lock() {}
  virtual void unlock() {}
};

// Holds the lock of a signal or receiver for one scope, also while an
// exception thrown by a slot passes.
template <class mt_policy>
class lock_block {
 public:
  explicit lock_block(mt_policy* mtx) : m_mutex(mtx) { m_mutex->lock(); }
  ~lock_block() { m_mutex->unlock(); }
  lock_block(const lock_block&) = delete;
  lock_block& operator=(const lock_block&) = delete;

 private:
  mt_policy* m_mutex;
};

template <class mt_policy>
class has_slots;

// What a receiver knows about a signal: enough to take its connections away.
template <class mt_policy>
class _signal_base : public mt_policy {
 public:
  // Removes every connection of the receiver without telling it; only for the
  // receiver's own disconnect_all, which empties its sender set itself.
  virtual void slot_disconnect(has_slots<mt_policy>* pslot) = 0;
  // Appends, for each connection of the old receiver, one to the same member
  // function on the new receiver.
  virtual void slot_duplicate(const has_slots<mt_policy>* poldslot,
                              has_slots<mt_policy>* pnewslot) = 0;
};

// The receiver base. It remembers every signal that holds at least one of its
// connections, so that its destruction can remove them all.
template <class mt_policy = single_threaded>
class has_slots : public mt_policy {
 public:
  has_slots() = default;
  // A copied receiver hears nothing until it connects itself.
  has_slots(const has_slots&) : mt_policy() {}
  has_slots& operator=(const has_slots&) = delete;
  ~has_slots() override { disconnect_all(); }

  void signal_connect(_signal_base<mt_policy>* sender) {
    lock_block<mt_policy> lock(this);
    m_senders.insert(sender);
  }

  void signal_disconnect(_signal_base<mt_policy>* sender) {
    lock_block<mt_policy> lock(this);
    m_senders.erase(sender);
  }

  void disconnect_all() {
    lock_block<mt_policy> lock(this);
    for (_signal_base<mt_policy>* sender : m_senders) {
      sender->slot_disconnect(this);
    }
    m_senders.clear();
  }

 private:
  std::set<_signal_base<mt_policy>*> m_senders;
};

// One connection of a signal to one member function of one receiver. The
// signal owns it; it owns nothing.
template <class mt_policy, class... Args>
class _connection_base_n {
 public:
  virtual ~_connection_base_n() = default;
  virtual has_slots<mt_policy>* getdest() const = 0;
  virtual void emit(Args... args) = 0;
  virtual _connection_base_n* clone() = 0;
  virtual _connection_base_n* duplicate(has_slots<mt_policy>* pnewdest) = 0;
};

template <class dest_type, class mt_policy, class... Args>
class _connection_n : public _connection_base_n<mt_policy, Args...> {
 public:
  using member_function = void (dest_type::*)(Args...);

  _connection_n(dest_type* pobject, member_function pmemfun)
      : m_pobject(pobject), m_pmemfun(pmemfun) {}

  has_slots<mt_policy>* getdest() const override { return m_pobject; }

  // The call is the last thing done here: the slot may destroy this
  // connection, its receiver or both.
  void emit(Args... args) override { (m_pobject->*m_pmemfun)(args...); }

  _connection_n* clone() override { return new _connection_n(m_pobject, m_pmemfun); }

  // The new receiver is a copy of the old one, so it has the receiver class.
  _connection_n* duplicate(has_slots<mt_policy>* pnewdest) override {
    return new _connection_n(static_cast<dest_type*>(pnewdest), m_pmemfun);
  }

 private:
  dest_type* m_pobject;
  member_function m_pmemfun;
};

// Connection bookkeeping of a signal with the argument types Args.
template <class mt_policy, class... Args>
class _signal_base_n : public _signal_base<mt_policy> {
 public:
  using connection = _connection_base_n<mt_policy, Args...>;
  using connections_list = std::vector<connection*>;

  _signal_base_n() = default;

  // The copy calls the same receivers in the same order, through connections
  // of its own; each receiver then knows both signals.
  _signal_base_n(const _signal_base_n& other) : _signal_base<mt_policy>() {
    lock_block<mt_policy> lock(this);
    for (connection* conn : other.m_connected_slots) {
      conn->getdest()->signal_connect(this);
      m_connected_slots.push_back(conn->clone());
    }
  }

  _signal_base_n& operator=(const _signal_base_n&) = delete;

  ~_signal_base_n() override { disconnect_all(); }

  void disconnect_all() {
    lock_block<mt_policy> lock(this);
    for (connection* conn : m_connected_slots) {
      conn->getdest()->signal_disconnect(this);
      retire(conn);
    }
    m_connected_slots.clear();
  }

  // Removes every connection of the receiver; the receiver hears of each one.
  void disconnect(has_slots<mt_policy>* pclass) { remove_connections_of(pclass, true); }

  void slot_disconnect(has_slots<mt_policy>* pslot) override {
    remove_connections_of(pslot, false);
  }

  void slot_duplicate(const has_slots<mt_policy>* poldslot,
                      has_slots<mt_policy>* pnewslot) override {
    lock_block<mt_policy> lock(this);
    // By index: appending may move the vector, and what is appended here must
    // not be visited again.
    const std::size_t count = m_connected_slots.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (m_connected_slots[i]->getdest() == poldslot) {
        m_connected_slots.push_back(m_connected_slots[i]->duplicate(pnewslot));
      }
    }
  }

 protected:
  // Marks the time during which emissions of this signal run. An emission
  // recognises its connections by address, so a connection removed meanwhile
  // must keep its address until the outermost emission ends; were it freed at
  // once, a connection made by a later slot could reuse the address and be
  // called by the emission that was already running.
  class emission_scope {
   public:
    explicit emission_scope(_signal_base_n* signal) : m_signal(signal) { ++m_signal->m_emitting; }
    ~emission_scope() {
      if (--m_signal->m_emitting == 0) {
        m_signal->free_retired();
      }
    }
    emission_scope(const emission_scope&) = delete;
    emission_scope& operator=(const emission_scope&) = delete;

   private:
    _signal_base_n* m_signal;
  };

  connections_list m_connected_slots;

 private:
  // From the last entry to the first, so that removing one does not move the
  // entries still to be looked at.
  void remove_connections_of(has_slots<mt_policy>* receiver, bool tell_receiver) {
    lock_block<mt_policy> lock(this);
    for (std::size_t i = m_connected_slots.size(); i-- > 0;) {
      connection* conn = m_connected_slots[i];
      if (conn->getdest() != receiver) {
        continue;
      }
      retire(conn);
      m_connected_slots.erase(m_connected_slots.begin() + static_cast<std::ptrdiff_t>(i));
      if (tell_receiver) {
        receiver->signal_disconnect(this);
      }
    }
  }

  void retire(connection* conn) {
    if (m_emitting > 0) {
      m_retired.push_back(conn);
    } else {
      delete conn;
    }
  }

  void free_retired() {
    for (connection* conn : m_retired) {
      delete conn;
    }
    m_retired.clear();
  }

  int m_emitting = 0;
  connections_list m_retired;
};

template <class mt_policy, class... Args>
class signal_n : public _signal_base_n<mt_policy, Args...> {
  using base = _signal_base_n<mt_policy, Args...>;

 public:
  // Appends a connection even when an equal one exists: connecting twice means
  // two calls per emission. The receiver class is taken from the receiver
  // alone, so a member function inherited from a base class fits as well.
  template <class desttype>
  void connect(desttype* pclass, std::type_identity_t<void (desttype::*)(Args...)> pmemfun) {
    lock_block<mt_policy> lock(this);
    this->m_connected_slots.push_back(
        new _connection_n<desttype, mt_policy, Args...>(pclass, pmemfun));
    pclass->signal_connect(this);
  }

  // Calls the connections in the order they had when the emission started. A
  // slot may connect, disconnect, destroy receivers or emit again: a
  // connection removed meanwhile is skipped, one made meanwhile waits for the
  // next emission. Every slot gets the same argument objects, so a change made
  // through a reference reaches the later slots and the caller.
  void emit(Args... args) {
    lock_block<mt_policy> lock(this);
    // Most signals have one receiver or none, and many are emitted every
    // update step: without a receiver there is nothing to do (and nothing
    // retired waits for this emission), and a single connection is its own
    // snapshot.
    if (this->m_connected_slots.empty()) {
      return;
    }
    typename base::emission_scope scope(this);
    if (this->m_connected_slots.size() == 1) {
      this->m_connected_slots.front()->emit(args...);
      return;
    }
    const typename base::connections_list snapshot = this->m_connected_slots;
    const typename base::connections_list& live = this->m_connected_slots;
    for (typename base::connection* conn : snapshot) {
      if (std::find(live.begin(), live.end(), conn) != live.end()) {
        conn->emit(args...);
      }
    }
  }
};

// The arity names: argument types first, the policy last.

template <class mt_policy = single_threaded>
using _connection_base0 = _connection_base_n<mt_policy>;
template <class A1, class mt_policy = single_threaded>
using _connection_base1 = _connection_base_n<mt_policy, A1>;
template <class A1, class A2, class mt_policy = single_threaded>
using _connection_base2 = _connection_base_n<mt_policy, A1, A2>;
template <class A1, class A2, class A3, class mt_policy = single_threaded>
using _connection_base3 = _connection_base_n<mt_policy, A1, A2, A3>;
template <class A1, class A2, class A3, class A4, class mt_policy = single_threaded>
using _connection_base4 = _connection_base_n<mt_policy, A1, A2, A3, A4>;

template <class dest_type, class mt_policy = single_threaded>
using _connection0 = _connection_n<dest_type, mt_policy>;
template <class dest_type, class A1, class mt_policy = single_threaded>
using _connection1 = _connection_n<dest_type, mt_policy, A1>;
template <class dest_type, class A1, class A2, class mt_policy = single_threaded>
using _connection2 = _connection_n<dest_type, mt_policy, A1, A2>;
template <class dest_type, class A1, class A2, class A3, class mt_policy = single_threaded>
using _connection3 = _connection_n<dest_type, mt_policy, A1, A2, A3>;
template <class dest_type, class A1, class A2, class A3, class A4,
          class mt_policy = single_threaded>
using _connection4 = _connection_n<dest_type, mt_policy, A1, A2, A3, A4>;

template <class mt_policy = single_threaded>
using _signal_base0 = _signal_base_n<mt_policy>;
template <class A1, class mt_policy = single_threaded>
using _signal_base1 = _signal_base_n<mt_policy, A1>;
template <class A1, class A2, class mt_policy = single_threaded>
using _signal_base2 = _signal_base_n<mt_policy, A1, A2>;
template <class A1, class A2, class A3, class mt_policy = single_threaded>
using _signal_base3 = _signal_base_n<mt_policy, A1, A2, A3>;
template <class A1, class A2, class A3, class A4, class mt_policy = single_threaded>
using _signal_base4 = _signal_base_n<mt_policy, A1, A2, A3, A4>;

template <class mt_policy = single_threaded>
using signal0 = signal_n<mt_policy>;
template <class A1, class mt_policy = single_threaded>
using signal1 = signal_n<mt_policy, A1>;
template <class A1, class A2, class mt_policy = single_threaded>
using signal2 = signal_n<mt_policy, A1, A2>;
template <class A1, class A2, class A3, class mt_policy = single_threaded>
using signal3 = signal_n<mt_policy, A1, A2, A3>;
template <class A1, class A2, class A3, class A4, class mt_policy = single_threaded>
using signal4 = signal_n<mt_policy, A1, A2, A3, A4>;

}  // namespace sigslot
