// Package wordcount counts the words of texts read from files.
//
//go:build linux || darwin
package wordcount

import (
	"bufio"
	"errors"
	"fmt"
	"io"
	"strings"
)

/* Limits of the counter. A block comment
   runs over lines, and // inside it is no line comment. */
const (
	MaxWords    = 1_000_000 + iota
	Mask        = 0xFF_FF
	Mode        = 0o755
	OldMode     = 0755
	Flags       = 0b1010_0101
	Ratio       = 2.5e-3
	Half        = .5
	HexFloat    = 0x1p-2
	Imaginary   = 3i
	FloatImag   = 1.5e2i
	Whole       = 1.
	Letter      = 'a'
	Newline     = '\n'
	Apostrophe  = '\''
	HexRune     = '\x41'
	Unicode     = '\u00e9'
	LongUnicode = '\U0001F600'
	Accent      = 'é'
)

// Counter keeps a count per word.
type Counter struct {
	counts map[string]int
	total  uint64
	order  []string
	mu     chan struct{}
}

var ErrEmpty = errors.New("no words in \"input\"")

const usage = `usage: wordcount [FILE...]
Counts the words of each FILE; a \n here is two characters,
and "quotes" need no escape.`

// New makes an empty counter.
func New() *Counter {
	return &Counter{counts: make(map[string]int), mu: make(chan struct{}, 1)}
}

// Add counts every word read from r.
func (c *Counter) Add(r io.Reader) error {
	scanner := bufio.NewScanner(r)
	scanner.Split(bufio.ScanWords)
	for scanner.Scan() {
		word := strings.ToLower(scanner.Text())
		if _, seen := c.counts[word]; !seen {
			c.order = append(c.order, word)
		}
		c.counts[word]++
		c.total++
	}
	if c.total == 0 {
		return ErrEmpty
	}
	return scanner.Err()
}

func (c *Counter) Top(n int) []string {
	n = min(n, len(c.order))
	top := make([]string, 0, n)
	defer func() {
		if r := recover(); r != nil {
			panic(r)
		}
	}()
	for i := range c.order[:n] {
		top = append(top, c.order[i])
	}
	return top
}

func describe(v any) string {
	switch x := v.(type) {
	case int, int64:
		return fmt.Sprintf("%d", x)
	case float64:
		return fmt.Sprint(x)
	case complex128:
		return fmt.Sprint(real(x), imag(x))
	case nil:
		return "nil"
	default:
		goto fallback
	}
fallback:
	return "?"
}

func Sum(values ...int) (total int) {
	for _, v := range values {
		total += v
	}
	select {
	case <-make(chan bool):
	default:
	}
	go func() { _ = len(usage) == 0 && true || false }()
	return
}
