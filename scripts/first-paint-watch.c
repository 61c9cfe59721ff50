// Starts a program under X and reports when its window first shows text in a given region, judged
// from the screen's pixels alone (scripts/first-paint-peers.sh).
//
// usage: first-paint-watch [-o STDERR_FILE] [-s SHOT.ppm] [-t TIMEOUT_S] X Y W H MIN_INK -- PROGRAM
// [ARGS...]
//
// X Y W H is a rectangle relative to the program's window (the largest viewable top-level window
// that is not override-redirect: without a window manager that is the main window). A grab of it
// counts as text when most of it is one colour (the text area's background) and at least MIN_INK
// pixels, spread over at least 20 columns and under half of the region, differ clearly from that
// colour: glyphs on a painted background. A blank window, the bare root and a lone caret do not.
// Prints one line: start_us (wall clock, microseconds since the epoch, just before fork),
// window_us (the first grab of the window, shown or not), seen_us (the grab that passed),
// last_miss_us (the poll before it, so the moment lies between the two) and the number of grabs.
// The program is then sent SIGTERM (SIGKILL if it lingers).
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

static long long NowUs(void) {
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return (long long)t.tv_sec * 1000000LL + t.tv_nsec / 1000;
}

static void Usage(void) {
    fprintf(stderr, "usage: first-paint-watch [-o STDERR_FILE] [-s SHOT.ppm] [-t TIMEOUT_S] "
                    "X Y W H MIN_INK -- PROGRAM [ARGS...]\n");
    exit(2);
}

// The main window: the largest viewable, managed-looking child of the root.
static int FindWindow(xcb_connection_t* c, xcb_window_t root, int* wx, int* wy, int* ww, int* wh) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), NULL);
    if (!tree) return 0;
    xcb_window_t* kids = xcb_query_tree_children(tree);
    int n = xcb_query_tree_children_length(tree);
    long best_area = 0;
    for (int i = 0; i < n; ++i) {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, kids[i]), NULL);
        if (!a) continue;
        int usable = a->map_state == XCB_MAP_STATE_VIEWABLE && !a->override_redirect;
        free(a);
        if (!usable) continue;
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, kids[i]), NULL);
        if (!g) continue;
        long area = (long)g->width * g->height;
        if (area > best_area) {
            best_area = area;
            *wx = g->x + g->border_width;
            *wy = g->y + g->border_width;
            *ww = g->width;
            *wh = g->height;
        }
        free(g);
    }
    free(tree);
    return best_area > 0;
}

static int CompareU32(const void* a, const void* b) {
    uint32_t x = *(const uint32_t*)a, y = *(const uint32_t*)b;
    return x < y ? -1 : x > y;
}

static int Differs(uint32_t p, uint32_t bg) {
    for (int shift = 0; shift < 24; shift += 8) {
        int d = (int)((p >> shift) & 0xff) - (int)((bg >> shift) & 0xff);
        if (d > 80 || d < -80) return 1;
    }
    return 0;
}

// 1 when the grab looks like glyphs on a painted background.
static int LooksLikeText(const uint32_t* px, int w, int h, int min_ink, uint32_t* scratch) {
    const int n = w * h;
    for (int i = 0; i < n; ++i)
        scratch[i] = px[i] & 0xffffff;
    qsort(scratch, (size_t)n, sizeof *scratch, CompareU32);
    uint32_t bg = scratch[0];
    int best = 0;
    for (int i = 0, run = 0; i < n; ++i) {
        run = (i > 0 && scratch[i] == scratch[i - 1]) ? run + 1 : 1;
        if (run > best) {
            best = run;
            bg = scratch[i];
        }
    }
    if (best * 2 < n) return 0;
    int ink = 0, columns = 0;
    for (int x = 0; x < w; ++x) {
        int in_column = 0;
        for (int y = 0; y < h; ++y)
            in_column += Differs(px[y * w + x] & 0xffffff, bg);
        ink += in_column;
        columns += in_column > 0;
    }
    return ink >= min_ink && columns >= 20 && ink * 2 < n;
}

static void WriteShot(const char* path, const uint32_t* px, int w, int h) {
    FILE* f = fopen(path, "wb");
    if (!f) return;
    fprintf(f, "P6\n%d %d\n255\n", w, h);
    for (int i = 0; i < w * h; ++i) {
        unsigned char rgb[3] = {(unsigned char)(px[i] >> 16), (unsigned char)(px[i] >> 8),
                                (unsigned char)px[i]};
        fwrite(rgb, 1, 3, f);
    }
    fclose(f);
}

int main(int argc, char** argv) {
    const char* err_path = NULL;
    const char* shot_path = NULL;
    double timeout_s = 120;
    int opt;
    while ((opt = getopt(argc, argv, "+o:s:t:")) != -1) {
        if (opt == 'o')
            err_path = optarg;
        else if (opt == 's')
            shot_path = optarg;
        else if (opt == 't')
            timeout_s = atof(optarg);
        else
            Usage();
    }
    if (argc - optind < 7 || strcmp(argv[optind + 5], "--") != 0) Usage();
    const int rx = atoi(argv[optind]), ry = atoi(argv[optind + 1]);
    const int rw = atoi(argv[optind + 2]), rh = atoi(argv[optind + 3]);
    const int min_ink = atoi(argv[optind + 4]);
    char** command = argv + optind + 6;
    if (rw <= 0 || rh <= 0 || min_ink <= 0) Usage();

    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "first-paint-watch: cannot connect to the X server\n");
        return 1;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (screen->root_depth != 24) {
        fprintf(stderr, "first-paint-watch: the screen must be 24 bits deep\n");
        return 1;
    }
    uint32_t* scratch = malloc(sizeof(uint32_t) * (size_t)rw * rh);
    uint32_t* pixels = malloc(sizeof(uint32_t) * (size_t)rw * rh);
    if (!scratch || !pixels) return 1;

    const long long start = NowUs();
    pid_t child = fork();
    if (child < 0) {
        perror("first-paint-watch: fork");
        return 1;
    }
    if (child == 0) {
        if (err_path) {
            int fd = open(err_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) dup2(fd, 2);
        }
        execvp(command[0], command);
        fprintf(stderr, "first-paint-watch: cannot run %s: %s\n", command[0], strerror(errno));
        _exit(127);
    }

    long long seen = 0, last_miss = start, window = 0;
    long grabs = 0;
    const long long until = start + (long long)(timeout_s * 1e6);
    // A grab every 2 ms at most: often enough to resolve a few ms, seldom enough not to take the
    // server away from the program that is painting.
    const struct timespec pause = {0, 2000000};
    while (NowUs() < until) {
        int status;
        if (waitpid(child, &status, WNOHANG) == child) {
            fprintf(stderr, "first-paint-watch: %s ended before showing text\n", command[0]);
            return 1;
        }
        int wx, wy, ww, wh;
        long long t = NowUs();
        if (FindWindow(c, screen->root, &wx, &wy, &ww, &wh) && rx + rw <= ww && ry + rh <= wh) {
            xcb_get_image_reply_t* img = xcb_get_image_reply(
                c,
                xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, (int16_t)(wx + rx),
                              (int16_t)(wy + ry), (uint16_t)rw, (uint16_t)rh, ~0u),
                NULL);
            ++grabs;
            if (!window) window = t;
            if (img && xcb_get_image_data_length(img) >= rw * rh * 4) {
                memcpy(pixels, xcb_get_image_data(img), sizeof(uint32_t) * (size_t)rw * rh);
                free(img);
                if (LooksLikeText(pixels, rw, rh, min_ink, scratch)) {
                    seen = t;
                    break;
                }
            } else {
                free(img);
            }
        }
        last_miss = t;
        nanosleep(&pause, NULL);
    }
    kill(child, SIGTERM);
    for (int i = 0; i < 300 && waitpid(child, NULL, WNOHANG) != child; ++i) {
        const struct timespec tick = {0, 10000000};
        nanosleep(&tick, NULL);
        if (i == 299) {
            kill(child, SIGKILL);
            waitpid(child, NULL, 0);
        }
    }
    if (!seen) {
        fprintf(stderr, "first-paint-watch: no text from %s within %.0f s\n", command[0],
                timeout_s);
        return 1;
    }
    if (shot_path) WriteShot(shot_path, pixels, rw, rh);
    printf("start_us=%lld window_us=%lld seen_us=%lld last_miss_us=%lld grabs=%ld\n", start, window,
           seen, last_miss, grabs);
    xcb_disconnect(c);
    return 0;
}
