/* Floods multicast ports with random datagrams, as a hostile or broken sender on the network would:
 *
 *   flood_sender GROUP PORT PORTS MBIT_PER_S SECONDS [SIZE]
 *
 * Sends SIZE-byte datagrams (1400 unless told) of random bytes to GROUP on the ports
 * PORT..PORT+PORTS-1 in turn, at MBIT_PER_S megabits a second in all, for SECONDS, through the
 * loopback multicast route of the caller's network namespace, in batches of sendmmsg(). Prints
 * "sent N datagrams in S s" at the end; ends early on SIGTERM or SIGINT.
 */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

enum { batchSize = 64, largestDatagram = 65507 };

static volatile sig_atomic_t stopping;

static void on_signal(int signal_number)
{
    (void)signal_number;
    stopping = 1;
}

static double now_seconds(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

/* xorshift64*: fast enough to make a gigabit of fresh random bytes a second on one core. */
static uint64_t random_state = 0x9E3779B97F4A7C15ull;

static uint64_t next_random(void)
{
    random_state ^= random_state >> 12;
    random_state ^= random_state << 25;
    random_state ^= random_state >> 27;
    return random_state * 0x2545F4914F6CDD1Dull;
}

static void fill_random(unsigned char *bytes, size_t size)
{
    for (size_t i = 0; i < size; i += sizeof(uint64_t)) {
        const uint64_t value = next_random();
        memcpy(bytes + i, &value, size - i < sizeof value ? size - i : sizeof value);
    }
}

int main(int argc, char **argv)
{
    if (argc < 6) {
        fprintf(stderr, "usage: %s GROUP PORT PORTS MBIT_PER_S SECONDS [SIZE]\n", argv[0]);
        return 2;
    }
    const int first_port = atoi(argv[2]);
    const int ports = atoi(argv[3]);
    const double bits_per_second = atof(argv[4]) * 1e6;
    const double seconds = atof(argv[5]);
    const int size = argc > 6 ? atoi(argv[6]) : 1400;
    if (first_port <= 0 || ports <= 0 || first_port + ports > 65536 || bits_per_second <= 0 || seconds <= 0
        || size <= 0 || size > largestDatagram) {
        fprintf(stderr, "flood_sender: bad arguments\n");
        return 2;
    }

    const int sock = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    const unsigned char ttl = 0;
    const int send_buffer = 4 << 20;
    struct sockaddr_in local = {.sin_family = AF_INET};
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK); /* the loopback multicast route has no source address */
    if (sock < 0 || setsockopt(sock, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) != 0
        || setsockopt(sock, SOL_SOCKET, SO_SNDBUF, &send_buffer, sizeof send_buffer) != 0
        || bind(sock, (struct sockaddr *)&local, sizeof local) != 0) {
        perror("flood_sender: socket");
        return 2;
    }

    struct sockaddr_in targets[batchSize];
    struct iovec pieces[batchSize];
    struct mmsghdr messages[batchSize];
    static unsigned char payloads[batchSize][largestDatagram];
    memset(targets, 0, sizeof targets);
    memset(messages, 0, sizeof messages);
    for (int i = 0; i < batchSize; ++i) {
        targets[i].sin_family = AF_INET;
        if (inet_pton(AF_INET, argv[1], &targets[i].sin_addr) != 1) {
            fprintf(stderr, "flood_sender: not an IPv4 group: %s\n", argv[1]);
            return 2;
        }
        pieces[i].iov_base = payloads[i];
        pieces[i].iov_len = (size_t)size;
        messages[i].msg_hdr.msg_name = &targets[i];
        messages[i].msg_hdr.msg_namelen = sizeof targets[i];
        messages[i].msg_hdr.msg_iov = &pieces[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }

    signal(SIGTERM, on_signal);
    signal(SIGINT, on_signal);
    const double datagrams_per_second = bits_per_second / (8.0 * size);
    const double start = now_seconds();
    unsigned long long sent = 0;
    int port_turn = 0;
    while (!stopping) {
        const double elapsed = now_seconds() - start;
        if (elapsed >= seconds)
            break;
        /* Paced: as many as are due by now, a batch at a time; a short nap when ahead. */
        const double due = elapsed * datagrams_per_second - (double)sent;
        if (due < 1.0) {
            const struct timespec nap = {0, 200000};
            nanosleep(&nap, NULL);
            continue;
        }
        const int count = due < batchSize ? (int)due : batchSize;
        for (int i = 0; i < count; ++i) {
            fill_random(payloads[i], (size_t)size);
            targets[i].sin_port = htons((uint16_t)(first_port + port_turn));
            port_turn = (port_turn + 1) % ports;
        }
        const int done = sendmmsg(sock, messages, (unsigned int)count, 0);
        if (done > 0)
            sent += (unsigned long long)done;
        else
            sent += (unsigned long long)count; /* a full queue on loopback drops them, as a network would */
    }
    printf("sent %llu datagrams in %.1f s\n", sent, now_seconds() - start);
    close(sock);
    return 0;
}
