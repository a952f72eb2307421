// One exchange over a pseudo-terminal against the simulated logger: result
// codes, log lines and the out-arguments left alone on failure.

#include "bus_line.h"

#include <gtest/gtest.h>

#include <functional>

using quarlo_sim::EchoMode;
using quarlo_sim::Fault;
using quarlo_sim::FaultKind;

namespace {

// Fills the out-arguments before a call, so a byte that still holds it afterwards was not written.
constexpr std::uint8_t unset = 0xEE;

// One row of the table: how to prepare the line, which address to ask, and the result and log line
// to expect. The setup runs after the line is open and before the exchange. A setup that reaches
// for the simulator needs needsSimulator set, since the line may otherwise have none.
struct ExchangeCase {
    const char* name;
    bool needsSimulator;
    std::function<void(BusLine&)> setup;
    std::uint8_t address;
    std::int16_t result;
    const char* logLine; // a line starting so must be logged (empty: none required)
    TMode level;
};

// Arms the fault for the read-parameter function, the one the table's exchange uses. It goes
// through l.sim without a check, so rows that call it must ask for the simulator.
void fault(BusLine& l, Fault f)
{
    l.sim->setFault(bus::fnReadParameter, f);
}

// Results fall into groups: exception codes 1, 2, 3 and 32 are passed on as they are; -5 is an
// answer that arrived but was refused, exception 4 among them; -4 is too few bytes; 100 is a
// broadcast to address 0; -1000 is a cancelled exchange. The request is five bytes long, so an
// echo alone gives "read5<=5" and does not count as an answer. Without echo, both the simulator
// and the bus have to be switched over.
const ExchangeCase exchangeCases[] = {
    {"NormalAnswer", false, [](BusLine&) {}, 250, 0, "", lNormal},
    {"Exception1", true,
     [](BusLine& l) {
         fault(l, {FaultKind::Exception, 1});
     },
     250, 1, "RS_EX1", lNormal},
    {"Exception2", true,
     [](BusLine& l) {
         fault(l, {FaultKind::Exception, 2});
     },
     250, 2, "RS_EX2", lNormal},
    {"Exception3", true,
     [](BusLine& l) {
         fault(l, {FaultKind::Exception, 3});
     },
     250, 3, "RS_EX3", lNormal},
    {"Exception32", true,
     [](BusLine& l) {
         fault(l, {FaultKind::Exception, 32});
     },
     250, 32, "RS_EX32", lNormal},
    {"Exception4IsBad", true,
     [](BusLine& l) {
         fault(l, {FaultKind::Exception, 4});
     },
     250, -5, "", lNormal},
    {"BadCrcHigh", true, [](BusLine& l) { fault(l, {FaultKind::BadCrcHigh}); }, 250, -5, "CRC Error1:", lError},
    {"BadCrcLow", true, [](BusLine& l) { fault(l, {FaultKind::BadCrcLow}); }, 250, -5, "CRC Error2:", lNormal},
    {"ShortAnswerWithValidCrc", true, [](BusLine& l) { fault(l, {FaultKind::ShortAnswer}); }, 250, -5,
     "Answer refused:", lError},
    {"AnswerToAnotherFunction", true, [](BusLine& l) { fault(l, {FaultKind::WrongFunction}); }, 250, -5,
     "Answer refused:", lError},
    {"EchoOnly", true, [](BusLine& l) { l.sim->setEchoMode(EchoMode::EchoOnly); }, 250, -4, "Number of Bytes read5<=5",
     lError},
    {"NothingOnTheLine", true, [](BusLine& l) { l.sim->setEchoMode(EchoMode::Nothing); }, 250, -4,
     "Number of Bytes read0<=5", lError},
    {"AnswerPastTheTimeout", true,
     [](BusLine& l) {
         fault(l, {FaultKind::Delay, 0, BusLine::timeoutMs + 150});
     },
     250, -4, "Number of Bytes read", lError},
    {"UnknownAddress", true, [](BusLine&) {}, 17, -4, "Number of Bytes read", lError},
    {"Broadcast", false, [](BusLine&) {}, 0, 100, "Send -> abteBuf[0] = 0", lError},
    {"Cancelled", false, [](BusLine& l) { l.bus.Cancel(); }, 250, -1000, "", lNormal},
    {"WithoutEcho", true,
     [](BusLine& l) {
         l.sim->setEchoMode(EchoMode::AnswerOnly);
         l.bus.EchoOn(false);
     },
     250, 0, "", lNormal},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ExchangeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ExchangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class BusExchange : public ::testing::TestWithParam<ExchangeCase> {};

} // namespace

// Runs one read of the status parameter per table row and checks the result code, the log line
// with its level, and the five out-arguments.
TEST_P(BusExchange, ReadsParameter1)
{
    const ExchangeCase& c = GetParam();
    BusLine line(c.needsSimulator);
    ASSERT_EQ(line.open(), 0);
    c.setup(line);
    std::uint8_t p[5] = {unset, unset, unset, unset, unset};
    EXPECT_EQ(line.bus.F92_WQ(c.address, bus::parStatus, p[0], p[1], p[2], p[3], p[4]), c.result);
    if (*c.logLine) {
        const LogLine* l = line.find(QString::fromLatin1(c.logLine));
        ASSERT_TRUE(l) << "no log line " << c.logLine;
        EXPECT_EQ(l->mode, c.level);
    }
    // On any result other than 0 all five bytes must still hold the marker. On success the value
    // is checked only against the simulator, whose state is known.
    if (c.result != 0) {
        for (std::uint8_t b : p)
            EXPECT_EQ(b, unset);
    } else if (line.sim) {
        EXPECT_EQ(p[1], 0); // a stopped logger
    }
    // Cancelling before the exchange must keep the request off the line altogether, not just
    // discard its answer.
    if (c.result == -1000 && line.sim) {
        EXPECT_TRUE(line.sim->requests().empty());
    }
    // Rows that name no log line, such as exception 4, must not have logged an exception either.
    if (!*c.logLine) {
        EXPECT_EQ(line.find("RS_EX"), nullptr);
    }
}

// The row name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BusExchange, ::testing::ValuesIn(exchangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An exception answer carries the function number plus 128 in one byte. For the read function that
// is 92 + 128 = 220, which fits; for 170 the sum is 298, which leaves 42 after the wrap, so the
// same fault gives -5 here and not 2.
TEST(BusExchangeRules, ExceptionFormOnlyBelowFunction128)
{
    // Function 170 + 128 wraps to 42: that answer is no exception, only a bad one.
    BusLine line;
    line.sim->withLogger([](quarlo_sim::SimLogger& l) { l.state().sensorPresent = true; });
    line.sim->setFault(bus::fnSensorWrite, {FaultKind::Exception, 2});
    ASSERT_EQ(line.open(), 0);
    std::uint8_t status = unset;
    EXPECT_EQ(line.bus.F170_conductivity_write_ByteBuffer(bus::sensorAddress, bus::sensRange, 3, 0, 0, 0, status), -5);
    EXPECT_EQ(status, unset);
    EXPECT_EQ(line.find("RS_EX"), nullptr);
}

TEST(BusExchangeRules, RepeatsFailedExchangesOnlyWhenAsked)
{
    BusLine line;
    ASSERT_EQ(line.open(), 0);
    std::uint8_t p[5];
    // The final 1 limits the fault to one exchange. The call still fails with a single request,
    // which shows that nothing is repeated by default.
    line.sim->setFault(bus::fnReadParameter, {FaultKind::Silence, 0, 0, 1});
    EXPECT_EQ(line.bus.F92_WQ(250, 1, p[0], p[1], p[2], p[3], p[4]), -4);
    EXPECT_EQ(line.sim->requests().size(), 1u);

    // Clears the earlier request, so the count below covers the second call alone: one request
    // answered with a bad CRC, one repeat answered properly, result 0.
    line.sim->clearRequests();
    line.sim->setFault(bus::fnReadParameter, {FaultKind::BadCrcLow, 0, 0, 1});
    line.bus.SetRepeatIfError(true);
    EXPECT_EQ(line.bus.F92_WQ(250, 1, p[0], p[1], p[2], p[3], p[4]), 0);
    EXPECT_EQ(line.sim->requests().size(), 2u);
}

TEST(BusExchangeRules, TelegramLogShowsTheWholeBufferWhenSwitchedOn)
{
    BusLine line;
    ASSERT_EQ(line.open(), 0);
    std::uint8_t p[5];
    ASSERT_EQ(line.bus.F92_WQ(250, 1, p[0], p[1], p[2], p[3], p[4]), 0);
    EXPECT_EQ(line.find("send ->"), nullptr);

    line.bus.set_do_log(true);
    // Drops what was logged so far, so that the indices below start at the telegram just sent.
    line.log.clear();
    ASSERT_EQ(line.bus.F92_WQ(250, 1, p[0], p[1], p[2], p[3], p[4]), 0);
    ASSERT_EQ(line.log.size(), 3u);
    const QString sent = line.log[0].text;
    EXPECT_TRUE(sent.startsWith(QStringLiteral("send ->     250\t92\t1\t49\t169\t0\t"))) << sent.toStdString();
    // A tab follows each byte, so the number of tabs is the number of bytes shown: the whole
    // buffer, not just the five bytes of the request.
    EXPECT_EQ(sent.count(QLatin1Char('\t')), bus::shortBufferSize);
    // Echo, then the answer: address, function, five parameter bytes, CRC.
    EXPECT_TRUE(line.log[1].text.startsWith(QStringLiteral("receive <-  250\t92\t1\t49\t169\t250\t92\t")));
    EXPECT_EQ(line.log[1].text.count(QLatin1Char('\t')), bus::shortBufferSize);
    EXPECT_EQ(line.log[2].text, QString());
}
