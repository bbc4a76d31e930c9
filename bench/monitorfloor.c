/* The floor for quorvelctl monitor's round: N Converters of one plant read
 * with libmodbus by P threads, each connection kept open from round to
 * round as the monitor keeps it, 32 register pairs in one request, decoded
 * as floats in each one's own order. Prints per round its time and the
 * process's CPU time, in milliseconds.
 *
 * monitorfloor FIRST-ADDRESS COUNT PARALLEL ROUNDS PERIOD-MS */
#include <modbus.h>

#include <arpa/inet.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

enum {
    Pairs = 32
};

static modbus_t **contexts;
static int count;
static atomic_int next;
static atomic_int failures;
static volatile double sink;

/* The plant's orders: the low word first for an odd n, the low byte first
 * when n's second bit is set. */
static float decoded(const uint16_t *pair, int n)
{
    const int lowWord = n & 1, lowByte = (n >> 1) & 1;
    if (lowWord)
        return lowByte ? modbus_get_float_dcba(pair) : modbus_get_float_cdab(pair);
    return lowByte ? modbus_get_float_badc(pair) : modbus_get_float_abcd(pair);
}

static void *reader(void *unused)
{
    (void)unused;
    uint16_t registers[2 * Pairs];
    double sum = 0;
    for (int n = atomic_fetch_add(&next, 1); n < count; n = atomic_fetch_add(&next, 1)) {
        if (modbus_read_registers(contexts[n], 0, 2 * Pairs, registers) != 2 * Pairs) {
            atomic_fetch_add(&failures, 1);
            continue;
        }
        for (int k = 0; k < Pairs; ++k)
            sum += decoded(registers + 2 * k, n);
    }
    sink = sum;
    return NULL;
}

static double nowMs(clockid_t clock)
{
    struct timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

int main(int argc, char **argv)
{
    if (argc != 6) {
        fprintf(stderr, "usage: monitorfloor FIRST-ADDRESS COUNT PARALLEL ROUNDS PERIOD-MS\n");
        return 2;
    }
    struct in_addr first;
    if (inet_pton(AF_INET, argv[1], &first) != 1)
        return 2;
    count = atoi(argv[2]);
    const int parallel = atoi(argv[3]), rounds = atoi(argv[4]), periodMs = atoi(argv[5]);
    contexts = calloc((size_t)count, sizeof *contexts);
    for (int n = 0; n < count; ++n) {
        struct in_addr address = {htonl(ntohl(first.s_addr) + (uint32_t)n)};
        char text[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, &address, text, sizeof text);
        contexts[n] = modbus_new_tcp(text, 502);
        modbus_set_slave(contexts[n], 0);
        modbus_set_response_timeout(contexts[n], 1, 0);
        if (modbus_connect(contexts[n]) != 0) {
            fprintf(stderr, "monitorfloor: cannot connect to %s\n", text);
            return 1;
        }
    }
    pthread_t *threads = calloc((size_t)parallel, sizeof *threads);
    for (int round = 0; round < rounds; ++round) {
        const double start = nowMs(CLOCK_MONOTONIC);
        const double cpuStart = nowMs(CLOCK_PROCESS_CPUTIME_ID);
        atomic_store(&next, 0);
        for (int k = 0; k < parallel; ++k)
            pthread_create(&threads[k], NULL, reader, NULL);
        for (int k = 0; k < parallel; ++k)
            pthread_join(threads[k], NULL);
        const double end = nowMs(CLOCK_MONOTONIC);
        printf("%f %f\n", end - start, nowMs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart);
        fflush(stdout);
        const struct timespec rest = {0, (long)((periodMs - (end - start)) * 1e6)};
        if (rest.tv_nsec > 0)
            nanosleep(&rest, NULL);
    }
    for (int n = 0; n < count; ++n)
        modbus_free(contexts[n]);
    return atomic_load(&failures) ? 1 : 0;
}
