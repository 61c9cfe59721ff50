program Inventory;
{$mode delphi}
// Keeps a small stock list.
// Reads commands from standard input.

uses
  SysUtils;

type
  TItemKind = (ikTool, ikPart, ikOther);
  TItem = packed record
    Name: ShortString;
    Count: Cardinal;
    case Kind: TItemKind of
      ikTool: (Weight: Single);
      ikPart: (Code: array[0..7] of Char);
  end;
  PItem = ^TItem;
  TItemList = array of TItem;
  TCompare = function(const A, B: TItem): Integer of object;

var
  Items: TItemList;
  Total: Int64 = 0;

{ Finds an item by name (* without nesting in this mode *) }
function Find(const AName: string): PItem;
var
  I: Integer;
begin
  Result := nil;
  for I := Low(Items) to High(Items) do
    if SameText(Items[I].Name, AName) then
    begin
      Result := @Items[I];
      Exit;
    end;
end;

procedure Add(const AName: string; ACount: Cardinal);
var
  Item: PItem;
begin
  Item := Find(AName);
  if Item = nil then
  begin
    SetLength(Items, Length(Items) + 1);
    Item := @Items[High(Items)];
    Item^.Name := AName;
  end else begin
    Inc(Item^.Count, ACount);
  end;
  repeat
    Dec(ACount);
  until ACount = 0;
end;

begin
  try
    Add('hammer', 2);
    Add('nail'#9'box', $10);
    Total := Length(Items) * 3 + 1.5e1;
  except
    on E: Exception do
      WriteLn('failed: ', E.Message);
  end;
  {$IFDEF VERBOSE} WriteLn(Total); {$ENDIF}
end.
