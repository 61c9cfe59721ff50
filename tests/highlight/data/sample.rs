//! A small word counter: reads text, counts words, prints a table.
//! Inner doc comments describe the crate.
#![allow(dead_code)]

use std::collections::HashMap;
use std::fmt::{self, Display};

/// One counted word with the lines it was seen on.
#[derive(Debug, Clone, PartialEq)]
pub struct Entry<'a> {
    word: &'a str,
    count: u32,
    lines: Vec<usize>,
}

//// Four slashes make a plain comment again.
/* A block comment /* with a nested one */ still open
   and it runs over lines */

/** A doc block comment
 *  over two lines. */
impl<'a> Display for Entry<'a> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "{:>12} {}", self.word, self.count)
    }
}

#[repr(C)]
union Bits {
    whole: u64,
    halves: [u32; 2],
}

const LIMIT: usize = 1_000;
const MASK: u8 = 0x_ff;
const RATIO: f64 = 2.0f64;
const SMALL: f32 = 1e-3;
const FLAGS: u16 = 0b1010_0101u16;
const MODE: u32 = 0o755;

static GREETING: &str = "Hello, \"world\"\n";
static RAW: &str = r"C:\path\no\escapes";
static HASHED: &str = r#"a "quoted" word"#;
static DEEP: &str = r##"one "# is not the end"##;
static BYTES: &[u8] = b"bytes\x00";
static RAW_BYTES: &[u8] = br#"raw "bytes""#;
static LONG: &str = r###"this raw string
runs over lines "## and is not closed yet
until here"###;

fn classify(c: char) -> &'static str {
    match c {
        'a'..='z' => "lower",
        '\n' | '\t' => "space",
        '\'' => "apostrophe",
        '\u{1F600}' => "smile",
        '\x41' => "letter A",
        'é' => "accent",
        _ => "other",
    }
}

async fn fetch(count: &dyn Fn(u32) -> u32) -> u32 {
    let value = async { count(1) }.await;
    value + 1
}

fn count_words<'t>(text: &'t str) -> HashMap<&'t str, Entry<'t>> {
    let mut map: HashMap<&str, Entry> = HashMap::new();
    'lines: for (number, line) in text.lines().enumerate() {
        for word in line.split_whitespace() {
            if word.len() > LIMIT {
                continue 'lines;
            }
            let entry = map.entry(word).or_insert(Entry {
                word,
                count: 0,
                lines: vec![],
            });
            entry.count += 1;
            entry.lines.push(number);
        }
    }
    map
}

macro_rules! square {
    ($x:expr) => {
        $x * $x
    };
}

fn main() {
    let r#type = 3;
    let text = "the cat saw the other cat
and the dog";
    let counts = count_words(text);
    let total: u32 = counts.values().map(|e| e.count).sum();
    let set = std::collections::HashSet::<u8>::new();
    let both = set.union(&set).count();
    let range = 1..10;
    let field = (1, 2).0;
    let bits = 1.max(2) != 3;
    assert_eq!(square!(r#type), 9);
    assert!(total > 0, "no words in {}", text);
    println!("{} words, {} distinct, {both} {field} {bits:?}", total, counts.len());
    for (_, e) in &counts {
        println!("{}", e);
    }
    let _ = range;
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn counts_repeated_words() {
        let counts = count_words("a b a");
        assert_eq!(counts["a"].count, 2);
    }
}
