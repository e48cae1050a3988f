// Cost of building and reading the high-rate frames: the position broadcast
// (148, every player every 50 ms) and the client's input (149).

#include <benchmark/benchmark.h>

#include "Packets.pb.h"
#include "Protocol.h"

namespace {

// Fills id, rank, ping, position, speed and the three factors with fixed values, so that the
// writing and the reading benchmark handle the same body. A field set to 0 still counts: this
// schema writes a field once it is set, so brake 0 takes up bytes in the frame.
ProtoPacket::PlayerInformations positionMessage()
{
    ProtoPacket::PlayerInformations informations;
    informations.set_id(0x9E3779B9u);
    informations.set_rank(3);
    informations.set_ping(12);
    ProtoPacket::Position* position = informations.mutable_position();
    position->mutable_coord()->set_x(1200.5f);
    position->mutable_coord()->set_y(-3.25f);
    position->mutable_coord()->set_z(77.0f);
    position->mutable_orientation()->set_w(0.7071f);
    position->mutable_orientation()->set_x(0.0f);
    position->mutable_orientation()->set_y(0.7071f);
    position->mutable_orientation()->set_z(0.0f);
    informations.mutable_speed()->set_x(210.0f);
    informations.mutable_speed()->set_y(0.5f);
    informations.mutable_speed()->set_z(-4.0f);
    informations.set_turn_factor(-0.25f);
    informations.set_thrust_factor(1.0f);
    informations.set_brake_factor(0.0f);
    return informations;
}

// The message is built once, outside the loop, so the timing covers writeMessage alone. Passing
// true adds the time prefix, so reading the clock is part of each round.
void BM_WritePositionBroadcast(benchmark::State& state)
{
    const ProtoPacket::PlayerInformations informations = positionMessage();
    for (auto _ : state)
        benchmark::DoNotOptimize(Network::ENet::writeMessage(Network::ID_PLAYER_INFORMATIONS, informations, true));
}
BENCHMARK(BM_WritePositionBroadcast);

void BM_ReadPositionBroadcast(benchmark::State& state)
{
    const std::vector<std::uint8_t> frame =
        Network::ENet::writeMessage(Network::ID_PLAYER_INFORMATIONS, positionMessage(), true);
    // One target message serves all rounds, so constructing it is not part of the timing.
    ProtoPacket::PlayerInformations informations;
    for (auto _ : state)
    {
        // The id is read first and the body second, each call starting again from the first byte
        // of the frame.
        benchmark::DoNotOptimize(Network::ENet::getMessageId(frame));
        benchmark::DoNotOptimize(Network::ENet::readMessage(frame, informations));
    }
}
BENCHMARK(BM_ReadPositionBroadcast);

void BM_ReadMovementUpdate(benchmark::State& state)
{
    ProtoPacket::PlayerMovementUpdate update;
    update.set_turn_factor(0.5f);
    update.set_thrust_factor(1.0f);
    update.set_brake_factor(0.0f);
    update.set_pitch_factor(0.0f);
    // Passing false leaves out the time prefix, so the frame starts with the message id.
    const std::vector<std::uint8_t> frame =
        Network::ENet::writeMessage(Network::ID_PLAYER_MOVEMENT_UPDATE, update, false);
    ProtoPacket::PlayerMovementUpdate back;
    for (auto _ : state)
        benchmark::DoNotOptimize(Network::ENet::readMessage(frame, back));
}
BENCHMARK(BM_ReadMovementUpdate);

} // namespace
