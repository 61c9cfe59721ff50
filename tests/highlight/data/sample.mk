# Build rules for the word counter.
# A comment that ends with a backslash \
  runs on to the next line.

PROGRAM   = wordcount
CC       ?= cc
CFLAGS   := -O2 -Wall
CFLAGS   += -MMD
LDLIBS   ::= -lm
VERSION  != git describe --tags 2>/dev/null || echo unknown
prefix    = /usr/local
bindir    = $(prefix)/bin

SOURCES := $(wildcard src/*.c) \
           $(wildcard lib/*.c)
OBJECTS := $(patsubst %.c,build/%.o,$(SOURCES))
DEPS     = $(OBJECTS:.o=.d)
FLAGS_$(CC) = -pipe
NESTED  = ${FLAGS_${CC}} $(foreach d,$(DIRS),-I$(d))
LONG    = $(addprefix obj/, \
            $(notdir $(SOURCES)))
HASH    = \# not a comment
COLOR   = red # a trailing comment

export PATH := $(CURDIR)/tools:$(PATH)
override CFLAGS += -DVERSION=\"$(VERSION)\"
unexport MAKEFLAGS

-include $(DEPS)
include config.mk

ifeq ($(DEBUG),1)
CFLAGS += -g -O0
else ifneq ($(origin PROFILE),undefined)
CFLAGS += -pg
else
CFLAGS += -DNDEBUG
endif

ifdef VERBOSE
Q :=
else
Q := @
endif

ifndef CC
$(error no compiler)
endif

.PHONY: all clean install check

all: $(PROGRAM)

$(PROGRAM): $(OBJECTS) | build
	$(Q)$(CC) $(LDFLAGS) -o $@ $^ $(LDLIBS)
	@echo "linked $@ from $(words $^) objects"

build/%.o: %.c
	@mkdir -p $(dir $@)
	$(Q)$(CC) $(CFLAGS) -c $< -o $@

build:
	mkdir -p $@

check: all ; ./$(PROGRAM) < tests/input.txt
	for f in tests/*.txt; do \
	  ./$(PROGRAM) $$f > $${f%.txt}.out; \
	done

install:: all
	install -d $(DESTDIR)$(bindir)
	install -m 755 $(PROGRAM) $(DESTDIR)$(bindir) # the shell sees this hash

clean::
	rm -f $(OBJECTS) $(DEPS) $(PROGRAM)
	@echo changed: $? stem: $* first: $< all: $^ $+

define run-test
	@echo running $(1)
	./$(PROGRAM) $(1) > $(1).out # kept in the body
endef

define outer =
  define inner
  endef
  text $(x)
endef

$(foreach t,$(TESTS),$(eval $(call run-test,$(t))))

vpath %.c src lib
undefine NESTED
include := not a directive
