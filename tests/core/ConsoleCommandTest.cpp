/*
 * Checks how a typed console line is split and how receivers answer and complete it. A receiver
 * that knows the line's name either answers with the usage text, when arguments are missing, or
 * emits the command's executed signal and runs the handler. Some tests call a receiver directly to
 * see its known flag; others go through the global console signals, which reach all living
 * receivers. The receivers are therefore locals of their tests, so that none answers in a later
 * one. Handlers are given either as rows with function pointers or by overriding onCommand.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/ConsoleCommand.h>
#include <core/ConsoleCommandReceiver.h>
#include <core/ConsoleCommandRow.h>
#include <core/ConsoleSignals.h>
#include <core/TypedConsoleCommand.h>

namespace {

using Zelvo::ConsoleCommand;
using Zelvo::TypedConsoleCommand;
using CommandArguments = std::vector<std::wstring>;

// Preset as the answer before a line runs. It remains when no receiver knows the name, and also
// when a handler sets no answer of its own.
const std::wstring kNotFound = L"Befehl nicht gefunden!";

// Answers every command it registered with its own id and notes each call
// by the command's registered name.
class Receiver : public Zelvo::ConsoleCommandReceiver {
 public:
  // The list of calls is borrowed and must outlive the receiver. Several receivers can share one
  // list, which then shows the order in which they were called.
  Receiver(std::wstring id, CommandArguments* calls) : id_(std::move(id)), calls_(calls) {}

  ConsoleCommand& add(const wchar_t* name, int arguments, const wchar_t* usage) {
    // Noted even if the name is already taken and the command is left out. The first spelling
    // comes first in the list, so answer() still finds the registered one.
    names_.push_back(name);
    return addCommand(Zelvo::ConsoleCommandRow<Receiver>{name, arguments, usage, &answer, &offer});
  }

  // Offered for every command of this receiver, whatever its name.
  CommandArguments argumentCompletions;

 private:
  static void answer(Receiver& receiver, TypedConsoleCommand& line) {
    const auto named = [&line](const std::wstring& name) { return line.is(name); };
    // The row's handler gets no command, only the line, so the registered spelling is looked up
    // from the typed name. The search must succeed because its result is dereferenced; it does, as
    // add() noted the name of each command that can lead here.
    const auto name = std::find_if(receiver.names_.begin(), receiver.names_.end(), named);
    receiver.calls_->push_back(receiver.id_ + L":" + *name);
    line.setAnswer(receiver.id_);
  }
  static void offer(Receiver& receiver, const TypedConsoleCommand& /*line*/,
                    CommandArguments& completions) {
    // Appended, as the list may already hold entries.
    completions.insert(completions.end(), receiver.argumentCompletions.begin(),
                       receiver.argumentCompletions.end());
  }

  std::wstring id_;
  CommandArguments* calls_;
  CommandArguments names_;
};

// Runs the line through the console signals the way the console does: with
// the answer preset.
std::wstring execute(const std::wstring& text) {
  TypedConsoleCommand line(text);
  line.setAnswer(kNotFound);
  // If several receivers know the name, each sets the answer in turn and the last one is returned.
  Zelvo::getConsoleSignals().execute(line);
  return line.getAnswer();
}

// For comparing candidates without fixing the order in which a receiver lists them.
CommandArguments sorted(CommandArguments list) {
  std::sort(list.begin(), list.end());
  return list;
}

struct ParseCase {
  std::wstring line;
  std::wstring name;
  std::wstring lowerName;
  CommandArguments args;
  CommandArguments lowerArgs;
};

TEST(TypedConsoleCommand, SplitsAtBlanksOnly) {
  // Leading blanks are skipped and a run of blanks separates like a single one, but a tab belongs
  // to the word. A line of blanks alone has no word to find and becomes its own name, unlike the
  // empty line, whose name is empty.
  const ParseCase cases[] = {
      {L"  FX_ReloadEffect   Water  1 ",
       L"FX_ReloadEffect",
       L"fx_reloadeffect",
       {L"Water", L"1"},
       {L"water", L"1"}},
      {L"", L"", L"", {}, {}},
      {L"   ", L"   ", L"   ", {}, {}},
      {L"a\tb c", L"a\tb", L"a\tb", {L"c"}, {L"c"}},
      // Only A to Z fold; umlauts keep their case.
      {L"\u00C4NDERN \u00D6L \u00DCbel",
       L"\u00C4NDERN",
       L"\u00C4ndern",
       {L"\u00D6L", L"\u00DCbel"},
       {L"\u00D6l", L"\u00DCbel"}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.line));
    const TypedConsoleCommand line(c.line);
    EXPECT_EQ(line.getLine(), c.line);
    EXPECT_EQ(line.getName(), c.name);
    EXPECT_EQ(line.getLowerName(), c.lowerName);
    EXPECT_EQ(line.getArgs(), c.args);
    EXPECT_EQ(line.getLowerArgs(), c.lowerArgs);
    EXPECT_EQ(line.getArgCount(), static_cast<int>(c.args.size()));
  }
  // The line as a whole keeps its leading blank; only its letters change.
  EXPECT_EQ(TypedConsoleCommand(L" E_Debug ONE").getLowerLine(), L" e_debug one");
}

TEST(TypedConsoleCommand, ReparsingKeepsAnswerCompletionAndCursor) {
  TypedConsoleCommand line(L"first one two");
  EXPECT_EQ(line.getCursor(), -1);
  EXPECT_EQ(line.getAnswer(), L"");
  line.setAnswer(L"answer");
  line.setCompletionText(L"list");
  line.setCursor(3);

  // From one of its own arguments, which the split replaces.
  line.parse(line.getArgs()[1]);
  // The former second argument is now the name, with no arguments left. Answer, completion text
  // and cursor belong to the line object and not to its text, so a new split leaves them alone.
  EXPECT_EQ(line.getName(), L"two");
  EXPECT_EQ(line.getArgCount(), 0);
  EXPECT_EQ(line.getAnswer(), L"answer");
  EXPECT_EQ(line.getCompletionText(), L"list");
  EXPECT_EQ(line.getCursor(), 3);

  const TypedConsoleCommand copy(line);
  EXPECT_EQ(copy.getName(), L"two");
  EXPECT_EQ(copy.getAnswer(), L"answer");
  EXPECT_EQ(copy.getCursor(), 3);
}

TEST(TypedConsoleCommand, NumericGettersReadTheLowerCaseArgument) {
  struct Case {
    std::wstring arg;
    int asInt;
    bool asBool;
    unsigned asHex;
    double asDouble;
  };
  // Each getter reads as far as its own number format goes: "1,5" stops at the comma, and "2.5E1"
  // is 2 as an integer but 25 as a double. True means that the integer is not 0, so the words
  // "true" and "FF" are false. Values too large stop at the type's maximum, and hexadecimal -1
  // wraps to 0xFFFFFFFF.
  const Case cases[] = {
      {L"12", 12, true, 0x12u, 12.0},
      {L"-1", -1, true, 0xFFFFFFFFu, -1.0},
      {L"true", 0, false, 0u, 0.0},
      {L"0", 0, false, 0u, 0.0},
      {L"FF", 0, false, 255u, 0.0},
      {L"0xff", 0, false, 255u, 0.0},
      {L"1,5", 1, true, 1u, 1.0},
      {L"2.5E1", 2, true, 2u, 25.0},
      {L"99999999999", 2147483647, true, 0xFFFFFFFFu, 99999999999.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arg));
    const TypedConsoleCommand line(L"CMD " + c.arg);
    EXPECT_EQ(line.getArgInt(0), c.asInt);
    EXPECT_EQ(line.getArgBool(0), c.asBool);
    EXPECT_EQ(line.getArgHex(0), c.asHex);
    EXPECT_DOUBLE_EQ(line.getArgDouble(0), c.asDouble);
    EXPECT_FLOAT_EQ(line.getArgFloat(0), static_cast<float>(c.asDouble));
  }
  // Beyond the largest float, about 3.4e38, though still well within a double.
  EXPECT_TRUE(std::isinf(TypedConsoleCommand(L"CMD 1e39").getArgFloat(0)));
}

TEST(TypedConsoleCommand, MissingArgumentsReadAsEmptyZeroAndFalse) {
  const TypedConsoleCommand line(L"CMD MiXed 7");
  EXPECT_EQ(line.getArg(0), L"MiXed");
  EXPECT_EQ(line.getArgLower(0), L"mixed");
  // The line has two arguments, so 2 is the first index past the end; 5 lies further out and -1
  // before the start.
  for (const int index : {2, 5, -1}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(line.getArg(index), L"");
    EXPECT_EQ(line.getArgLower(index), L"");
    EXPECT_EQ(line.getArgInt(index), 0);
    EXPECT_EQ(line.getArgHex(index), 0u);
    EXPECT_FALSE(line.getArgBool(index));
    EXPECT_EQ(line.getArgDouble(index), 0.0);
    EXPECT_EQ(line.getArgFloat(index), 0.0f);
  }
}

TEST(ConsoleCommand, ComparesNamesInLowerCase) {
  const ConsoleCommand command(L"FX_reloadEffect", 1, L"FX_reloadEffect eff; l\u00E4dt Effekt neu");
  EXPECT_EQ(command.getLowerName(), L"fx_reloadeffect");
  EXPECT_TRUE(command.is(L"fx_RELOADeffect"));
  // One letter more is another name: the whole name is compared, not its beginning.
  EXPECT_FALSE(command.is(L"FX_reloadEffects"));
  EXPECT_TRUE(TypedConsoleCommand(L"Fx_ReloadEffect x").is(L"FX_RELOADEFFECT"));
  // Only A to Z are folded on both sides, so the capital and the small umlaut stay different.
  EXPECT_FALSE(ConsoleCommand(L"\u00C4_CMD", 0, L"").is(L"\u00E4_cmd"));
}

TEST(ConsoleCommandReceiver, AnswersUsageWhenArgumentsAreMissing) {
  struct Case {
    std::wstring line;
    bool known;
    std::wstring answer;
    CommandArguments calls;
  };
  // The argument count is a minimum: two or three arguments run CMD_two, one gives its usage text
  // without a call. The name is known in either case; only CMD_other, which nobody registered,
  // leaves known false and the answer as it was.
  const Case cases[] = {
      {L"CMD_two x", true, L"CMD_two a b; braucht zwei", {}},
      {L"CMD_two x y", true, L"r", {L"r:CMD_two"}},
      {L"cmd_TWO x y z", true, L"r", {L"r:CMD_two"}},
      {L"CMD_none", true, L"r", {L"r:CMD_none"}},
      {L"CMD_other x y", false, kNotFound, {}},
  };
  CommandArguments calls;
  Receiver receiver(L"r", &calls);
  receiver.add(L"CMD_two", 2, L"CMD_two a b; braucht zwei");
  receiver.add(L"CMD_none", 0, L"CMD_none; braucht nichts");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.line));
    // One receiver serves all rows, so the calls of the row before must go.
    calls.clear();
    TypedConsoleCommand line(c.line);
    line.setAnswer(kNotFound);
    bool known = false;
    receiver.onExecute(line, known);
    EXPECT_EQ(known, c.known);
    EXPECT_EQ(line.getAnswer(), c.answer);
    EXPECT_EQ(calls, c.calls);
  }
}

TEST(ConsoleCommandReceiver, ExecutedSignalPrecedesTheHandler) {
  // Writes into the same list as the receiver, so that the order of the two notes shows which ran
  // first.
  struct Listener : sigslot::has_slots<> {
    void onExecuted(ConsoleCommand& command, TypedConsoleCommand& line) {
      calls->push_back(L"executed:" + command.getName() + L":" + line.getArg(0));
    }
    CommandArguments* calls = nullptr;
  };
  CommandArguments calls;
  Receiver receiver(L"r", &calls);
  ConsoleCommand* command = &receiver.add(L"CMD_signal", 1, L"CMD_signal x; test");
  Listener listener;
  listener.calls = &calls;
  command->executed.connect(&listener, &Listener::onExecuted);

  // The typed name is in lower case, yet the listener sees the registered spelling from the
  // command and the argument as it was typed.
  EXPECT_EQ(execute(L"cmd_signal Arg"), L"r");
  EXPECT_EQ(calls, (CommandArguments{L"executed:CMD_signal:Arg", L"r:CMD_signal"}));
}

TEST(ConsoleCommandReceiver, FirstRegistrationOfANameStays) {
  CommandArguments calls;
  Receiver receiver(L"r", &calls);
  receiver.add(L"E_Exit", 1, L"first");
  // Left out as a whole, with its usage text and its count of three: below, a bare E_Exit answers
  // "first" and a single argument is enough to run it.
  receiver.add(L"e_exit", 3, L"second");
  EXPECT_EQ(execute(L"E_Exit"), L"first");
  EXPECT_EQ(execute(L"E_Exit 1"), L"r");
  EXPECT_EQ(calls, (CommandArguments{L"r:E_Exit"}));
}

TEST(ConsoleCommandReceiver, EveryReceiverOfANameAnswersInConstructionOrder) {
  CommandArguments calls;
  Receiver earlier(L"earlier", &calls);
  Receiver later(L"later", &calls);
  // The later receiver registers its command first, yet the earlier one is called first. Both
  // handlers run, and the later one's answer replaces the other.
  later.add(L"E_Exit", 1, L"E_Exit 1; um Anwendung zu beenden");
  earlier.add(L"E_Exit", 1, L"E_Exit 1; um Anwendung zu beenden");

  EXPECT_EQ(execute(L"e_exit 1"), L"later");
  EXPECT_EQ(calls, (CommandArguments{L"earlier:E_Exit", L"later:E_Exit"}));
}

TEST(ConsoleCommandReceiver, DestroyedReceiverIsNoLongerAsked) {
  CommandArguments calls;
  {
    // The inner block ends the receiver's life, after which neither execution nor completion may
    // reach it.
    Receiver gone(L"gone", &calls);
    gone.add(L"CMD_gone", 0, L"CMD_gone; weg");
    EXPECT_EQ(execute(L"CMD_gone"), L"gone");
  }
  EXPECT_EQ(execute(L"CMD_gone"), kNotFound);
  CommandArguments candidates;
  Zelvo::getConsoleSignals().complete(TypedConsoleCommand(L"cmd_go"), candidates);
  EXPECT_TRUE(candidates.empty());
}

TEST(ConsoleCommandReceiver, CompletesNamesOrArgumentsOfAWholeName) {
  struct Case {
    std::wstring line;
    CommandArguments candidates;  // sorted
  };
  // Without arguments, the typed text is taken as the beginning of a name, so an empty line offers
  // all three. Once the line has an argument the name must be whole: "FX_rel w" offers nothing.
  // Candidates are full lines in the registered spelling, whatever case was typed.
  const Case cases[] = {
      {L"fx_rel", {L"FX_reloadAllEffects", L"FX_reloadEffect"}},
      {L"", {L"FX_enableShaderDebugging", L"FX_reloadAllEffects", L"FX_reloadEffect"}},
      // A whole name gives its argument completions only, never the bare name.
      {L"fx_reloadeffect", {L"FX_reloadEffect water", L"FX_reloadEffect wolken"}},
      {L"FX_reloadEffect w", {L"FX_reloadEffect water", L"FX_reloadEffect wolken"}},
      {L"FX_rel w", {}},
      {L"GUI", {}},
  };
  CommandArguments calls;
  Receiver receiver(L"r", &calls);
  receiver.add(L"FX_reloadEffect", 1, L"FX_reloadEffect eff; l\u00E4dt");
  receiver.add(L"FX_reloadAllEffects", 0, L"FX_reloadAllEffects; l\u00E4dt");
  receiver.add(L"FX_enableShaderDebugging", 1, L"FX_enable...");
  // Set after the commands were added, as the handler reads the list only when it is asked.
  receiver.argumentCompletions = {L"water", L"wolken"};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.line));
    CommandArguments candidates;
    receiver.onComplete(TypedConsoleCommand(c.line), candidates);
    EXPECT_EQ(sorted(candidates), c.candidates);
  }
}

TEST(ConsoleSignals, CompletionAsksEveryReceiver) {
  CommandArguments calls;
  Receiver first(L"first", &calls);
  Receiver second(L"second", &calls);
  first.add(L"CMD_alpha", 0, L"");
  second.add(L"CMD_beta", 0, L"");
  // The entry already in the list must survive, since each receiver appends its own. The result is
  // compared unsorted, which also fixes the order of the receivers.
  CommandArguments candidates{L"kept"};
  Zelvo::getConsoleSignals().complete(TypedConsoleCommand(L"cmd_"), candidates);
  EXPECT_EQ(candidates, (CommandArguments{L"kept", L"CMD_alpha", L"CMD_beta"}));
}

// Written against the receiver's own interface, with no rows: its commands
// are added one by one and carried out by its own onCommand.
class SpeedReceiver : public Zelvo::ConsoleCommandReceiver {
 public:
  SpeedReceiver() {
    addCommand(new ConsoleCommand(L"EX_speed", 1, L"EX_speed wert; setzt Tempo"));
    addCommand(new ConsoleCommand(L"EX_stop", 0, L"EX_stop; h\u00E4lt an"));
    // A taken name and null are left out.
    addCommand(new ConsoleCommand(L"ex_SPEED", 0, L"zweite"));
    addCommand(nullptr);
  }

  // Reached only with enough arguments: EX_speed without a value is answered with its usage text
  // before it gets here, so argument 0 exists.
  void onCommand(ConsoleCommand& command, TypedConsoleCommand& line) override {
    if (command.is(L"EX_speed")) {
      speed = line.getArgFloat(0);
      line.setAnswer(L"Tempo gesetzt");
    } else if (command.is(L"EX_stop")) {
      speed = 0.0f;
      line.setAnswer(L"angehalten");
    }
  }
  // Gives the bare arguments. The receiver puts the command's name in front, so "10" reaches the
  // candidates as "EX_speed 10".
  void completeArguments(const TypedConsoleCommand& line, CommandArguments& completions) override {
    if (line.is(L"EX_speed")) {
      completions.insert(completions.end(), {L"1", L"10"});
    }
  }

  // The usage texts of the registered commands, by lower-case name.
  std::map<std::wstring, std::wstring> registered() const {
    std::map<std::wstring, std::wstring> usages;
    // The receiver keeps its commands under their lower-case names, which is how a second spelling
    // of a taken name is noticed.
    for (const auto& [lowerName, command] : commands) {
      usages[lowerName] = command->getUsage();
    }
    return usages;
  }

  // Neither handler case below sets -1, so this value shows that no command has run yet.
  float speed = -1.0f;
};

TEST(ConsoleCommandReceiver, OwnOnCommandRunsTheCommandsItAdded) {
  SpeedReceiver receiver;
  EXPECT_EQ(receiver.registered(),
            (std::map<std::wstring, std::wstring>{{L"ex_speed", L"EX_speed wert; setzt Tempo"},
                                                  {L"ex_stop", L"EX_stop; h\u00E4lt an"}}));
  struct Case {
    std::wstring line;
    std::wstring answer;
    float speed;
  };
  // The rows run in order on one receiver and build on each other: the usage answer leaves -1, and
  // the unknown command leaves the 0 that EX_stop set.
  const Case cases[] = {
      {L"EX_speed", L"EX_speed wert; setzt Tempo", -1.0f},
      {L"ex_SPEED 2.5", L"Tempo gesetzt", 2.5f},
      {L"EX_stop", L"angehalten", 0.0f},
      {L"EX_other 1", kNotFound, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.line));
    EXPECT_EQ(execute(c.line), c.answer);
    EXPECT_EQ(receiver.speed, c.speed);
  }
  CommandArguments candidates;
  receiver.onComplete(TypedConsoleCommand(L"ex_"), candidates);
  EXPECT_EQ(sorted(candidates), (CommandArguments{L"EX_speed", L"EX_stop"}));
  candidates.clear();
  receiver.onComplete(TypedConsoleCommand(L"ex_speed 1"), candidates);
  EXPECT_EQ(candidates, (CommandArguments{L"EX_speed 1", L"EX_speed 10"}));
  candidates.clear();
  // A whole name without argument completions gives an empty list, not the name itself.
  receiver.onComplete(TypedConsoleCommand(L"EX_stop"), candidates);
  EXPECT_TRUE(candidates.empty());
}

// Registers a small table of rows and notes what its handlers do.
class RowReceiver : public Zelvo::ConsoleCommandReceiver {
 public:
  // Defined below the table of rows: the table needs the handlers, and their bodies need this
  // class complete.
  RowReceiver();
  CommandArguments calls;
};

void runMove(RowReceiver& receiver, TypedConsoleCommand& line) {
  // Both arguments exist because the row asks for two; a third one is ignored.
  receiver.calls.push_back(L"move " + line.getArg(0) + L" " + line.getArg(1));
  line.setAnswer(L"bewegt");
}

void runStop(RowReceiver& receiver, TypedConsoleCommand& /*line*/) {
  // Leaves the answer alone.
  receiver.calls.push_back(L"stop");
}

void offerMoveTargets(RowReceiver& receiver, const TypedConsoleCommand& line,
                      CommandArguments& completions) {
  // The note holds the argument typed so far, which shows that the handler sees the unfinished
  // line.
  receiver.calls.push_back(L"offer " + line.getArg(0));
  completions.insert(completions.end(), {L"Haus", L"Hof"});
}

// A row may end after its handler, as ROW_stop does; it then has no completion function.
const Zelvo::ConsoleCommandRow<RowReceiver> kRowReceiverRows[] = {
    {L"ROW_move", 2, L"ROW_move ziel weg; bewegt", &runMove, &offerMoveTargets},
    {L"ROW_stop", 0, L"ROW_stop; hält an", &runStop},
    // A second row of a taken name is left out.
    {L"row_MOVE", 0, L"zweite", &runStop},
};

RowReceiver::RowReceiver() {
  addCommands(kRowReceiverRows);
}

TEST(ConsoleCommandRow, ReceiverRunsTheRowOfTheTypedName) {
  struct Case {
    std::wstring line;
    bool known;
    std::wstring answer;
    CommandArguments calls;
  };
  // Whether a name is known and what is answered are separate: ROW_stop runs and sets known, but
  // the preset answer stays because its handler sets none. ROW_sto is only the beginning of a
  // name, which is enough for completion but not for execution.
  const Case cases[] = {
      {L"ROW_move", true, L"ROW_move ziel weg; bewegt", {}},
      {L"ROW_move Haus", true, L"ROW_move ziel weg; bewegt", {}},
      {L"row_MOVE Haus 3", true, L"bewegt", {L"move Haus 3"}},
      {L"ROW_move Haus 3 4", true, L"bewegt", {L"move Haus 3"}},
      {L"ROW_stop", true, kNotFound, {L"stop"}},
      {L"ROW_sto", false, kNotFound, {}},
      {L"ROW_other 1 2", false, kNotFound, {}},
  };
  RowReceiver receiver;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.line));
    receiver.calls.clear();
    TypedConsoleCommand line(c.line);
    line.setAnswer(kNotFound);
    bool known = false;
    receiver.onExecute(line, known);
    EXPECT_EQ(known, c.known);
    EXPECT_EQ(line.getAnswer(), c.answer);
    EXPECT_EQ(receiver.calls, c.calls);
  }
}

TEST(ConsoleCommandRow, CompletionComesFromTheRowOfAWholeName) {
  struct Case {
    std::wstring line;
    CommandArguments candidates;
    CommandArguments calls;
  };
  // The calls tell when the row's completion function is asked: for the beginning of a name it is
  // not, and for a whole name it gets the line with its argument "H".
  const Case cases[] = {
      {L"row_", {L"ROW_move", L"ROW_stop"}, {}},
      {L"row_move H", {L"ROW_move Haus", L"ROW_move Hof"}, {L"offer H"}},
      // A row without completion offers nothing for its whole name.
      {L"ROW_stop", {}, {}},
      {L"ROW_mo x", {}, {}},
  };
  RowReceiver receiver;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.line));
    receiver.calls.clear();
    CommandArguments candidates;
    receiver.onComplete(TypedConsoleCommand(c.line), candidates);
    EXPECT_EQ(sorted(candidates), c.candidates);
    EXPECT_EQ(receiver.calls, c.calls);
  }
}

// Notes every command its onCommand is handed, then lets the rows run it.
class NotingRowReceiver : public RowReceiver {
 public:
  void onCommand(ConsoleCommand& command, TypedConsoleCommand& line) override {
    calls.push_back(L"onCommand " + command.getName());
    // The base version finds and runs the row; without this call the command would only be noted.
    RowReceiver::onCommand(command, line);
  }
};

TEST(ConsoleCommandRow, RowsRunThroughTheReceiversOnCommand) {
  NotingRowReceiver receiver;
  EXPECT_EQ(execute(L"row_move Haus 3"), L"bewegt");
  EXPECT_EQ(receiver.calls, (CommandArguments{L"onCommand ROW_move", L"move Haus 3"}));

  // Called directly, as a module calls its own: the row of the command's
  // name runs, and a name without a row here does nothing.
  receiver.calls.clear();
  // This command is not registered with the receiver and is spelled differently from the row, so
  // the match rests on the name alone, without regard to case.
  ConsoleCommand stop(L"row_STOP", 0, L"");
  TypedConsoleCommand line(L"ROW_stop");
  receiver.onCommand(stop, line);
  ConsoleCommand other(L"ROW_other", 0, L"");
  receiver.onCommand(other, line);
  // The second call leaves its onCommand note but no handler's note after it.
  EXPECT_EQ(receiver.calls,
            (CommandArguments{L"onCommand row_STOP", L"stop", L"onCommand ROW_other"}));

  receiver.calls.clear();
  CommandArguments completions;
  // Called directly, this gives the bare arguments without the command's name, unlike onComplete.
  // The second call adds nothing and keeps what the first one put in.
  receiver.completeArguments(TypedConsoleCommand(L"ROW_move H"), completions);
  receiver.completeArguments(TypedConsoleCommand(L"ROW_stop"), completions);
  EXPECT_EQ(completions, (CommandArguments{L"Haus", L"Hof"}));
  EXPECT_EQ(receiver.calls, (CommandArguments{L"offer H"}));
}

}  // namespace
