#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <SDL.h>

#include "FrameQueue.h"
#include "PacketQueue.h"
#include "PtsClock.h"

extern "C"
{
#include <libavcodec/avcodec.h>
}

namespace
{
    // A packet with `size` bytes of data and the given duration.
    AVPacket* MakePacket(int size, int64_t duration, int streamIndex = 0)
    {
        AVPacket* packet = av_packet_alloc();
        if(size > 0)
        {
            av_new_packet(packet, size);
        }
        packet->duration = duration;
        packet->stream_index = streamIndex;
        return packet;
    }

    // Queues a packet and frees the emptied shell.
    int Put(PacketQueue& queue, int size, int64_t duration)
    {
        AVPacket* packet = MakePacket(size, duration);
        const int result = queue.Enqueue(packet);
        av_packet_free(&packet);
        return result;
    }
}

TEST(MovieQueueTest, PacketQueueCountsSizesAndSerials)
{
    PacketQueue queue;
    ASSERT_EQ(queue.Init(), 0);
    // Refused before Start: a new queue is aborted.
    EXPECT_EQ(Put(queue, 10, 1), -1);
    EXPECT_EQ(queue.GetPacketCount(), 0);

    queue.Start();
    EXPECT_EQ(queue.GetSerial(), 1);
    EXPECT_EQ(queue.GetPacketCount(), 1);
    EXPECT_EQ(queue.GetDataPacketCount(), 0);
    EXPECT_EQ(queue.GetSize(), PacketQueue::kNodeOverhead);

    EXPECT_EQ(Put(queue, 100, 3), 0);
    EXPECT_EQ(Put(queue, 50, 2), 0);
    EXPECT_EQ(queue.GetPacketCount(), 3);
    EXPECT_EQ(queue.GetDataPacketCount(), 2);
    EXPECT_EQ(queue.GetSize(), 150 + 3 * PacketQueue::kNodeOverhead);
    EXPECT_EQ(queue.GetDuration(), 5);

    // A flush moves the serial on; packets queued before it keep the old one.
    EXPECT_EQ(queue.EnqueueFlush(), 0);
    EXPECT_EQ(queue.GetSerial(), 2);
    EXPECT_EQ(Put(queue, 7, 1), 0);

    // The end-of-stream marker is no data either.
    EXPECT_EQ(queue.EnqueueEof(0), 0);
    EXPECT_EQ(queue.GetPacketCount(), 6);
    EXPECT_EQ(queue.GetDataPacketCount(), 3);

    struct Expected { bool flush; int size; int serial; int dataLeft; };
    const Expected expected[] = {
        { true, 0, 1, 3 }, { false, 100, 1, 2 }, { false, 50, 1, 1 }, { true, 0, 2, 1 }, { false, 7, 2, 0 }, { false, 0, 2, 0 },
    };
    AVPacket* packet = av_packet_alloc();
    for(const Expected& e : expected)
    {
        int serial = -5;
        ASSERT_EQ(queue.Dequeue(false, packet, &serial), 1);
        EXPECT_EQ(PacketQueue::IsFlushPacket(packet), e.flush);
        EXPECT_EQ(packet->size, e.size);
        EXPECT_EQ(serial, e.serial);
        EXPECT_EQ(queue.GetDataPacketCount(), e.dataLeft);
        av_packet_unref(packet);
    }
    // Empty and not blocking.
    EXPECT_EQ(queue.Dequeue(false, packet, nullptr), 0);
    EXPECT_EQ(queue.GetSize(), 0);
    EXPECT_EQ(queue.GetDuration(), 0);

    // Clear keeps the serial, so an end-of-stream packet after it is current.
    Put(queue, 20, 4);
    queue.Clear();
    EXPECT_EQ(queue.GetPacketCount(), 0);
    EXPECT_EQ(queue.GetDataPacketCount(), 0);
    EXPECT_EQ(queue.GetSerial(), 2);
    EXPECT_EQ(queue.EnqueueEof(3), 0);
    int serial = 0;
    ASSERT_EQ(queue.Dequeue(false, packet, &serial), 1);
    EXPECT_TRUE(PacketQueue::IsEofPacket(packet));
    EXPECT_EQ(packet->stream_index, 3);
    EXPECT_EQ(serial, queue.GetSerial());

    // Aborted: every call returns at once and puts release their packets.
    queue.Abort();
    EXPECT_TRUE(queue.IsAborted());
    EXPECT_EQ(queue.Dequeue(true, packet, nullptr), -1);
    EXPECT_EQ(queue.Dequeue(false, packet, nullptr), -1);
    AVPacket* refused = MakePacket(30, 1);
    EXPECT_EQ(queue.Enqueue(refused), -1);
    EXPECT_EQ(refused->data, nullptr);
    EXPECT_EQ(refused->size, 0);
    av_packet_free(&refused);
    av_packet_free(&packet);
    queue.Destroy();
}

TEST(MovieQueueTest, FrameQueueKeepsTheLastShownFrameAndWraps)
{
    PacketQueue packets;
    ASSERT_EQ(packets.Init(), 0);
    packets.Start();

    struct Case { int maxSize; bool keepLast; };
    for(const Case& c : { Case { 3, true }, Case { 4, false } })
    {
        SCOPED_TRACE(c.maxSize);
        FrameQueue queue;
        ASSERT_EQ(queue.Init(&packets, c.maxSize, c.keepLast), 0);
        EXPECT_EQ(queue.GetRemainingCount(), 0);

        int written = 0;
        int read = 0;
        // Several times round the ring.
        for(int round = 0; round < 10; ++round)
        {
            while(queue.GetRemainingCount() + queue.GetReadIndexShown() < c.maxSize)
            {
                Frame* slot = queue.PeekWritable();
                ASSERT_NE(slot, nullptr);
                slot->serial = written++;
                queue.Enqueue();
            }
            Frame* current = queue.PeekReadable();
            ASSERT_NE(current, nullptr);
            EXPECT_EQ(current->serial, read);
            queue.Dequeue();
            if(c.keepLast)
            {
                // The frame just shown stays readable as the last one.
                EXPECT_EQ(queue.PeekLast()->serial, read);
                EXPECT_EQ(queue.GetReadIndexShown(), 1);
            }
            ++read;
            if(queue.GetRemainingCount() > 0)
            {
                EXPECT_EQ(queue.Peek()->serial, read);
            }
            if(queue.GetRemainingCount() > 1)
            {
                EXPECT_EQ(queue.PeekNext()->serial, read + 1);
            }
        }
        EXPECT_EQ(written - read, queue.GetRemainingCount());
    }

    // An aborted packet queue ends both waits.
    FrameQueue queue;
    ASSERT_EQ(queue.Init(&packets, 1, false), 0);
    queue.PeekWritable();
    queue.Enqueue();
    packets.Abort();
    EXPECT_EQ(queue.PeekWritable(), nullptr);
    EXPECT_EQ(queue.PeekReadable(), nullptr);
}

TEST(MovieQueueTest, ClockTable)
{
    std::atomic<int> queueSerial { 1 };
    PtsClock clock(&queueSerial);
    // Made stale: NaN until set with the queue's serial.
    EXPECT_TRUE(std::isnan(clock.GetTime()));

    const double now = PtsClock::GetCurrentTimeSeconds();
    struct Case { double pts; int serial; double setAgo; bool paused; double expected; };
    const Case cases[] = {
        { 5.0, 1, 2.0, false, 7.0 },     // runs on from when it was set
        { 5.0, 1, 2.0, true, 5.0 },      // paused: the stored pts
        { 5.0, 0, 0.0, false, NAN },     // serial of an older flush
        { -1.0, 1, 0.5, false, -0.5 },
    };
    for(const Case& c : cases)
    {
        clock.SetPaused(c.paused);
        clock.SetPtsAtTime(c.pts, c.serial, now - c.setAgo);
        const double time = clock.GetTime();
        if(std::isnan(c.expected))
        {
            EXPECT_TRUE(std::isnan(time));
        }
        else
        {
            // The clock reads the present time itself: allow for the test's own running.
            EXPECT_NEAR(time, c.expected, 0.25) << c.pts << " " << c.serial;
        }
    }
    clock.SetPaused(false);

    // A flush of the queue makes the clock stale.
    clock.SetPts(3.0, 1);
    EXPECT_FALSE(std::isnan(clock.GetTime()));
    queueSerial = 2;
    EXPECT_TRUE(std::isnan(clock.GetTime()));

    // SyncTo: a clock without a queue follows its own serial.
    struct SyncCase { double own; double other; double expected; };
    const SyncCase syncCases[] = {
        { NAN, 4.0, 4.0 },      // NaN takes the other's time
        { 4.0, 9.0, 4.0 },      // within 10 seconds: unchanged
        { 4.0, 20.0, 20.0 },    // further: takes it
        { 4.0, NAN, 4.0 },      // the other has no time: unchanged
    };
    for(const SyncCase& c : syncCases)
    {
        PtsClock external;
        PtsClock other;
        external.SetPaused(true);
        other.SetPaused(true);
        external.SetPts(c.own, external.GetSerial());
        other.SetPts(c.other, other.GetSerial());
        external.SyncTo(&other);
        const double time = external.GetTime();
        EXPECT_TRUE(time == c.expected || (std::isnan(time) && std::isnan(c.expected))) << c.own << " " << c.other << " -> " << time;
    }

    // SetPtsToCurrentTime keeps the time and restarts it from now.
    PtsClock running;
    running.SetPtsAtTime(1.0, running.GetSerial(), now - 1.0);
    running.SetPtsToCurrentTime();
    EXPECT_NEAR(running.GetPts(), 2.0, 0.25);
    EXPECT_LT(running.GetSecondsSinceLastUpdate(), 0.25);
}
